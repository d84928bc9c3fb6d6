#include "balls/BallBase.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/runtime/Random.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(BallBase, engine::Component)
ENGINE_REGISTER_COMPONENT(Ball_Normal, BallBase)

void BallBase::Reflect(engine::Reflector<BallBase>& r) {
    r.Field("beLookedAtOffset", &BallBase::beLookedAtOffset)
        .Field("rigidbody2D", &BallBase::rigidbody2D)
        .Field("initialPosition", &BallBase::initialPosition)
        .Field("positionResetThreshold", &BallBase::positionResetThreshold)
        .Field("allowDuplicateInterval", &BallBase::allowDuplicateInterval)
        .Field("allowDuplicateTimer", &BallBase::allowDuplicateTimer)
        .Field("IsAllowDuplicate", &BallBase::IsAllowDuplicate)
        .Field("IsQueued", &BallBase::IsQueued)
        .Field("restingDistance", &BallBase::restingDistance)
        .Field("restingReturnDelay", &BallBase::restingReturnDelay)
        .Field("returnDropSpeed", &BallBase::returnDropSpeed);
}

void BallBase::ManualStart() {
    rigidbody2D = GetComponent<engine::Rigidbody2D>();
    initialPosition = transform()->position();
    transform()->SetRotation(math::Quat::Euler(engine::Random::Spin()));
}

void BallBase::ManualUpdate() {
    if (math::Vec3::Distance(transform()->position(), initialPosition) > positionResetThreshold)
        ResetPosition();
    ReturnWhenResting();
    if (!IsAllowDuplicate) {
        allowDuplicateTimer += engine::Time::deltaTime();
        if (allowDuplicateTimer > allowDuplicateInterval) {
            allowDuplicateTimer = 0;
            IsAllowDuplicate = true;
        }
    }
}

void BallBase::ReturnWhenResting() {
    engine::Rigidbody2D* body = rigidbody2D.get();
    math::Vec3 at = transform()->position();
    // Loaded balls are held still by the cannon; that is not resting in play.
    if (!body || IsQueued || body->isKinematic() ||
        math::Vec3::Distance(at, restingAt_) > restingDistance) {
        restingFor_ = 0;
        restingAt_ = at;
        return;
    }
    restingFor_ += engine::Time::deltaTime();
    if (restingFor_ <= restingReturnDelay) return;
    ReturnToCannon();
}

void BallBase::TouchingScenery(float limit) {
    if (IsQueued) return;
    sceneryContact_ += engine::Time::deltaTime();
    if (sceneryContact_ > limit) ReturnToCannon();
}

void BallBase::ReturnToCannon() {
    restingFor_ = 0;
    sceneryContact_ = 0;
    ResetPosition();
    if (engine::Rigidbody2D* body = rigidbody2D.get()) body->SetVelocity({0, -returnDropSpeed});
}

void BallBase::ResetPosition() {
    transform()->SetPosition(initialPosition);
    if (engine::Rigidbody2D* body = rigidbody2D.get()) {
        body->SetVelocity({0, 0});
        body->SetAngularVelocity(0);
    }
    engine::Log::Info("ResetPosition called for {}", gameObject()->name());
}

void BallBase::AddForce(math::Vec3 force, engine::ForceMode2D mode) {
    engine::Rigidbody2D* body = rigidbody2D.get();
    if (!body) return;
    body->SetIsKinematic(false);
    body->AddForce({force.x, force.y}, mode);
}
