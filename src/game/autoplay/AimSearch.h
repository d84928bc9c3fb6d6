#pragma once

#include <vector>

#include "game/autoplay/AutoplayReport.h"
#include "math/Vec2.h"

namespace NewGame {

/// The cannon's accepted angles as the search sees them. Aims are kept a little inside the
/// bounds, so that reading an aim back from a screen point never takes it over an edge.
struct AimCone {
    float lo = 0;  // the accepted angles in degrees, bounds included
    float hi = 0;

    /// `angle` moved inside the cone's inset bounds; the middle when the cone is narrower.
    float Clamp(float angle) const;
    float Middle() const { return (lo + hi) / 2; }
};

/// The angle of the next shot, from the restraints still holding and the level's shots so far.
/// The first shot aims at the nearest restraint; later ones close in around the aim that broke
/// most (then came nearest), turn to untried restraints while no shot came near, and at last
/// fill the widest gap between the aims tried.
float ChooseAngle(const AimCone& cone, math::Vec2 muzzle, std::vector<math::Vec2> holding,
                  const std::vector<AutoplayShot>& history);

}  // namespace NewGame
