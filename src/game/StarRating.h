#pragma once

namespace NewGame {

/// The stars a completed level earns for the volleys it took against its par: three at or
/// under par; two up to half as many again (rounded up, at least one more than par); one
/// otherwise. A par below one counts as one. Par 3 gives 3 stars for 1-3 volleys, 2 for 4-5,
/// 1 from 6 on.
int StarsFor(int volleys, int par);

/// The most volleys that still earn two stars against `par`.
int TwoStarLimit(int par);

constexpr int kMaxStars = 3;

}  // namespace NewGame
