/*
 * Pushes a ball away on contact and plays a pulse on the bumper itself. The contact handler and
 * PushFor both get their kick from KickAway with the same centre and force, so the answer of
 * PushFor matches the real impulse for the same ball position. The pulse is separate from the kick
 * and guarded by the inherited isAnimating.
 */
#include "gimmicks/NormalBumper.h"

#include "balls/BallBase.h"
#include "platform/serialize/TypeRegistry.h"
#include "platform/tween/Tweens.h"

ENGINE_REGISTER_COMPONENT(NormalBumper, GimmickBase)

namespace tween = engine::tween;

void NormalBumper::Reflect(engine::Reflector<NormalBumper>& r) {
    r.Field("ballBounceForce", &NormalBumper::ballBounceForce)
        .Field("scaleAnimDuration", &NormalBumper::scaleAnimDuration)
        .Field("scaleScaleFactor", &NormalBumper::scaleScaleFactor)
        .Field("shockDuration", &NormalBumper::shockDuration)
        .Field("shockStrength", &NormalBumper::shockStrength)
        .Field("shockVibrato", &NormalBumper::shockVibrato)
        .Field("scaleInEase", &NormalBumper::scaleInEase)
        .Field("scaleOutEase", &NormalBumper::scaleOutEase);
}

void NormalBumper::HandleContactBegin(const engine::Collision2D& other) {
    BallBase* ball = BallOf(other);
    if (!ball) return;
    BallPush kick =
        KickAway(ball->transform()->position(), transform()->position(), ballBounceForce);
    ball->AddForce({kick.impulse.x, kick.impulse.y, 0}, engine::ForceMode2D::Impulse);
    // The kick has already been given, so only the animation is skipped. A second sequence would
    // pull at the same scale and position as the first.
    if (isAnimating) return;
    isAnimating = true;
    pulse();
}

std::optional<BallPush> NormalBumper::PushFor(BallTouch touch, math::Vec3 ballPosition,
                                              math::Vec2 /*ballVelocity*/) const {
    // The kick belongs to the start of a contact; other touches get no push.
    if (touch != BallTouch::ContactBegin) return std::nullopt;
    return KickAway(ballPosition, transform()->position(), ballBounceForce);
}

// Needs ManualStart to have run, since the last step returns to the initialScale stored there.
// That return takes half the swelling time, 0.1 s by default.
void NormalBumper::pulse() {
    engine::Transform& t = *transform();
    float swell = scaleScaleFactor;
    tween::NewSequence()
        .Append(tween::Scale(t, math::Vec3{swell, swell, swell}, scaleAnimDuration)
                    .SetEase(scaleInEase))
        // Shaken in the playfield's plane only: depth would shorten the kicks, which
        // divide by the 3D distance.
        .Join(tween::ShakePosition(t, shockDuration, math::Vec3{shockStrength, shockStrength, 0},
                                   shockVibrato, 90, false, true))
        .Append(tween::Scale(t, initialScale, scaleAnimDuration * 0.5f).SetEase(scaleOutEase))
        .SetTarget(this)
        .OnComplete([this] { isAnimating = false; });
}
