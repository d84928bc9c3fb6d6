/*
 * Turns one entering ball into a mirrored pair. HandleTriggerEnter checks that the ball may be
 * doubled, moves it to the generate point, has the ball manager copy it and sends the two off on
 * opposite sides. PushFor answers where the ball would be placed without touching anything, and
 * shares sideOf with the handler so that both agree. The inherited isAnimating lets one bob run at
 * a time.
 */
#include "gimmicks/MultipleGate.h"

#include "balls/BallBase.h"
#include "balls/BallManager.h"
#include "platform/core/Log.h"
#include "platform/runtime/MissingFields.h"
#include "platform/serialize/TypeRegistry.h"
#include "platform/tween/Tweens.h"

ENGINE_REGISTER_COMPONENT(MultipleGate, GimmickBase)

namespace tween = engine::tween;

void MultipleGate::Reflect(engine::Reflector<MultipleGate>& r) {
    r.Field("generatePoint", &MultipleGate::generatePoint)
        .Field("ballManager", &MultipleGate::ballManager)
        .Field("generatePosInterval", &MultipleGate::generatePosInterval)
        .Field("animationTarget", &MultipleGate::animationTarget)
        .Field("animationDuration", &MultipleGate::animationDuration)
        .Field("animationHeight", &MultipleGate::animationHeight)
        .Field("initialPosition", &MultipleGate::initialPosition);
}

void MultipleGate::ManualStart() {
    GimmickBase::ManualStart();
    // This sets the gate's own field, which hides the base field of the same name; the base call
    // above has already stored the world position in the other one.
    initialPosition = transform()->localPosition();
    if (engine::Transform* target = animationTarget.get())
        animationRestY = target->localPosition().y;
    else
        engine::Log::Warning("MultipleGate \"{}\": no animationTarget; it doubles without bobbing",
                             gameObject()->name());
}

// Without the manager that copies or the point the pair leaves from, balls pass untouched.
bool MultipleGate::canDouble() {
    if (ballManager && generatePoint) return true;
    // Asked for every ball that could be doubled, so the flag limits the warning to one per gate.
    if (!warnedCannotDouble) {
        engine::MissingFields missing;
        missing.Note(static_cast<bool>(ballManager), "ballManager")
            .Note(static_cast<bool>(generatePoint), "generatePoint");
        engine::Log::Warning("MultipleGate \"{}\": no {}; balls pass through undoubled",
                             gameObject()->name(), missing.names());
    }
    warnedCannotDouble = true;
    return false;
}

void MultipleGate::HandleTriggerEnter(engine::Collider2D* other) {
    BallBase* ball = BallOf(other);
    // canDouble comes last, so a ball that may not be duplicated does not set off its warning.
    if (!ball || !ball->IsAllowDuplicate || !canDouble()) return;
    engine::Rigidbody2D* body = ball->RB2D();
    if (!body) return;
    // Saved before the ball is stopped: it decides the sides and is given back below.
    math::Vec2 v = body->velocity();
    math::Vec3 at = generatePoint->position();
    // The ball rests at the generate point while it is copied; both places and velocities are set
    // afterwards.
    body->SetVelocity({0, 0});
    body->SetAngularVelocity(0);
    ball->transform()->SetPosition(at);
    BallBase* copy = ballManager->DuplicateBall(*ball);
    // With the point at x = 2, an interval of 0.5 and v = (-3, 4), side is -1: the ball leaves
    // from 1.5 with (-3, 4), the copy from 2.5 with (3, 4). Without a copy the ball still leaves
    // alone.
    float side = sideOf(v);
    ball->transform()->SetPosition({at.x + side * generatePosInterval, at.y, 0});
    body->SetVelocity(v);
    if (copy) {
        copy->transform()->SetPosition({at.x - side * generatePosInterval, at.y, 0});
        if (engine::Rigidbody2D* copyBody = copy->RB2D()) copyBody->SetVelocity({-v.x, v.y});
    }
    if (isAnimating) return;
    isAnimating = true;
    bob();
}

float MultipleGate::sideOf(math::Vec2 velocity) {
    // A ball with no sideways speed counts as heading right.
    return velocity.x < 0 ? -1.f : 1.f;
}

std::optional<BallPush> MultipleGate::PushFor(BallTouch touch, math::Vec3 /*ballPosition*/,
                                              math::Vec2 ballVelocity) const {
    // Makes the same test as canDouble, which a const method cannot call because it sets the
    // warning flag.
    if (touch != BallTouch::TriggerEnter || !generatePoint || !ballManager) return std::nullopt;
    math::Vec3 at = generatePoint->position();
    BallPush push;
    push.placeAt = math::Vec2{at.x + sideOf(ballVelocity) * generatePosInterval, at.y};
    return push;
}

// Up by the height, then back to where the target rests; a ball during the bob leaves it be.
void MultipleGate::bob() {
    engine::Transform* target = animationTarget.get();
    if (!target) {
        // No sequence will run to clear the flag, so it is cleared here; otherwise the gate would
        // count as bobbing for good.
        isAnimating = false;
        return;
    }
    // The rise is relative, but the return aims at the height stored at start, so bobs cannot
    // drift. By default it rises in 0.2 s and returns in 0.1 s.
    tween::NewSequence()
        .Append(tween::LocalMoveY(*target, animationHeight, animationDuration)
                    .SetRelative()
                    .SetEase(math::Ease::OutQuad))
        .Append(tween::LocalMoveY(*target, animationRestY, animationDuration * 0.5f)
                    .SetEase(math::Ease::OutQuad))
        .SetTarget(this)
        .OnComplete([this] { isAnimating = false; });
}
