/*
 * Kicks balls that rest on the trampoline and animates its pad. Each contact step pushes the ball,
 * while a dip starts only when none is running, with isAnimating as the gate between the two.
 * PushFor answers what the same kick would be without applying it, so both paths must keep using
 * KickAway with the same arguments.
 */
#include "gimmicks/Trampoline.h"

#include "balls/BallBase.h"
#include "platform/core/Log.h"
#include "platform/serialize/TypeRegistry.h"
#include "platform/tween/Tweens.h"

ENGINE_REGISTER_COMPONENT(Trampoline, GimmickBase)

namespace tween = engine::tween;

void Trampoline::Reflect(engine::Reflector<Trampoline>& r) {
    r.Field("ballBounceForce", &Trampoline::ballBounceForce)
        .Field("trampolinePad", &Trampoline::trampolinePad)
        .Field("padBounceHeight", &Trampoline::padBounceHeight)
        .Field("padBounceDuration", &Trampoline::padBounceDuration);
}

void Trampoline::ManualStart() {
    GimmickBase::ManualStart();
    // The pad is optional: kicks never use it, and the contact handler skips the dip without one.
    if (!trampolinePad)
        engine::Log::Warning("Trampoline \"{}\": no trampolinePad; it kicks balls without a dip",
                             gameObject()->name());
}

void Trampoline::HandleContactStay(const engine::Collision2D& other) {
    BallBase* ball = BallOf(other);
    if (!ball) return;
    BallPush kick =
        KickAway(ball->transform()->position(), transform()->position(), ballBounceForce);
    ball->AddForce({kick.impulse.x, kick.impulse.y, 0}, engine::ForceMode2D::Impulse);
    if (isAnimating || !trampolinePad) return;
    isAnimating = true;
    dipPad();
}

std::optional<BallPush> Trampoline::PushFor(BallTouch touch, math::Vec3 ballPosition,
                                            math::Vec2 /*ballVelocity*/) const {
    // Kicks happen only while contact lasts, so other touches report no push.
    if (touch != BallTouch::ContactStay) return std::nullopt;
    return KickAway(ballPosition, transform()->position(), ballBounceForce);
}

// Needs a non-null trampolinePad, which the caller checks. With the pad at y 2 and a height of
// 0.05, it drops to 1.95 and then returns to 2.
void Trampoline::dipPad() {
    engine::Transform& pad = *trampolinePad;
    // The pad may outlive the trampoline (it can sit anywhere): the callbacks check.
    engine::Ref<Trampoline> self(this);
    engine::Ref<engine::Transform> padRef(&pad);
    // Runs after dipPad has returned, so it holds its references by value.
    auto rise = [self, padRef] {
        Trampoline* t = self.get();
        engine::Transform* p = padRef.get();
        if (!t || !p) return;
        tween::MoveY(*p, p->position().y + t->padBounceHeight, t->padBounceDuration)
            .SetEase(math::Ease::OutQuad)
            .OnComplete([self] {
                // Ends the cycle; the next contact step can start another dip.
                if (Trampoline* done = self.get()) done->isAnimating = false;
            });
    };
    tween::MoveY(pad, pad.position().y - padBounceHeight, padBounceDuration, false)
        .SetEase(math::Ease::OutQuad)
        .OnComplete(rise);
}
