/*
 * Scales a kick direction by the force, leaving the other push fields at their defaults.
 */
#include "balls/BallPusher.h"

#include "math/Kick.h"

BallPush KickAway(math::Vec3 ballPosition, math::Vec3 center, float force) {
    math::Vec3 direction = math::KickDirection(ballPosition, center);
    BallPush push;
    push.impulse = {direction.x * force, direction.y * force};
    return push;
}
