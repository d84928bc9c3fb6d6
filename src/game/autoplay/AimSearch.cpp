#include "game/autoplay/AimSearch.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "math/Angles.h"

namespace NewGame {

namespace {

// Aims stay this far inside the cone, so that rounding never takes one over its edge.
constexpr float kConeInset = 0.25f;
// Two aims this close count as the same one.
constexpr float kSameAim = 0.2f;
// A miss nearer than this is refined before the other restraints are tried.
constexpr float kNearMiss = 1.0f;
// Where the search looks around the best aim so far, in degrees, in this order.
constexpr float kOffsets[] = {0, 1, -1, 2, -2, 0.5f, -0.5f, 3.5f, -3.5f, 6, -6, 10, -10};

float Distance(math::Vec2 a, math::Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The aim straight at `target`, kept inside the cone.
float PriorAngle(const AimCone& cone, math::Vec2 muzzle, math::Vec2 target) {
    float angle = std::atan2(target.y - muzzle.y, target.x - muzzle.x) * math::kRadToDeg;
    return cone.Clamp(angle);
}

// The best aim is the one that broke most, then came nearest; later shots win ties.
const AutoplayShot& BestShot(const std::vector<AutoplayShot>& history) {
    const AutoplayShot* best = &history.front();
    for (const AutoplayShot& s : history)
        if (s.restraintsBroken > best->restraintsBroken ||
            (s.restraintsBroken == best->restraintsBroken &&
             s.closestApproach <= best->closestApproach))
            best = &s;
    return *best;
}

// Where the tried aims leave the widest gap inside the cone.
float WidestGap(const AimCone& cone, const std::vector<AutoplayShot>& history) {
    float widest = cone.Middle(), widestGap = -1;
    for (float a = cone.lo + kConeInset; a <= cone.hi - kConeInset; a += 0.25f) {
        float gap = 1e9f;
        for (const AutoplayShot& s : history) gap = std::min(gap, std::abs(s.angle - a));
        if (gap > widestGap) {
            widestGap = gap;
            widest = a;
        }
    }
    return widest;
}

}  // namespace

float AimCone::Clamp(float angle) const {
    if (hi - lo < 2 * kConeInset) return Middle();
    return std::clamp(angle, lo + kConeInset, hi - kConeInset);
}

float ChooseAngle(const AimCone& cone, math::Vec2 muzzle, std::vector<math::Vec2> holding,
                  const std::vector<AutoplayShot>& history) {
    std::sort(holding.begin(), holding.end(), [&](math::Vec2 a, math::Vec2 b) {
        return Distance(a, muzzle) < Distance(b, muzzle);
    });
    std::vector<float> priors;
    for (math::Vec2 r : holding) priors.push_back(PriorAngle(cone, muzzle, r));
    if (history.empty()) return priors.empty() ? cone.Middle() : priors.front();

    auto tries = [&history](float a) {
        return std::count_if(history.begin(), history.end(), [a](const AutoplayShot& s) {
            return std::abs(s.angle - a) < kSameAim;
        });
    };
    const AutoplayShot& best = BestShot(history);
    bool nearMiss = best.restraintsBroken > 0 || best.closestApproach < kNearMiss;
    auto untriedPrior = [&]() -> std::optional<float> {
        for (float p : priors)
            if (tries(p) == 0) return p;
        return std::nullopt;
    };
    if (!nearMiss)
        if (auto p = untriedPrior()) return *p;
    for (float offset : kOffsets) {
        float a = cone.Clamp(best.angle + offset);
        if (tries(a) < (offset == 0 ? 2 : 1)) return a;
    }
    if (auto p = untriedPrior()) return *p;
    // Everything near the best has been tried.
    return WidestGap(cone, history);
}

}  // namespace NewGame
