#pragma once

#include <optional>

#include "math/Vec2.h"
#include "math/Vec3.h"

/// The ways a ball comes to touch something that pushes it, as contact handlers see them.
enum class BallTouch { ContactBegin, ContactStay, TriggerEnter };

/// What a pusher does to a ball: stop it first or not, then an impulse; or give way, so that
/// the ball passes through where it was from the next step on.
struct BallPush {
    bool stopFirst = false;
    math::Vec2 impulse;
    bool givesWay = false;
    /// Where the ball is put before the push, if it is moved.
    std::optional<math::Vec2> placeAt;
};

/// Implemented by the gimmicks that push balls from their handlers, so that a preview of a
/// ball's flight pushes its copy exactly as the handler will push the ball.
class IBallPusher {
public:
    virtual ~IBallPusher() = default;
    /// The push a ball at `ballPosition` moving at `ballVelocity` gets from a touch of this kind;
    /// none for other kinds.
    virtual std::optional<BallPush> PushFor(BallTouch touch, math::Vec3 ballPosition,
                                            math::Vec2 ballVelocity) const = 0;
};

/// The bumpers' kick: `force` straight away from `center`, as a ball at `ballPosition` gets it.
BallPush KickAway(math::Vec3 ballPosition, math::Vec3 center, float force);
