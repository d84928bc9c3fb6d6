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
        .Field("IsQueued", &BallBase::IsQueued);
}

void BallBase::ManualStart() {
    rigidbody2D = GetComponent<engine::Rigidbody2D>();
    initialPosition = transform()->position();
    transform()->SetRotation(math::Quat::Euler(engine::Random::Spin()));
}

void BallBase::ManualUpdate() {
    if (math::Vec3::Distance(transform()->position(), initialPosition) > positionResetThreshold)
        ResetPosition();
    if (!IsAllowDuplicate) {
        allowDuplicateTimer += engine::Time::deltaTime();
        if (allowDuplicateTimer > allowDuplicateInterval) {
            allowDuplicateTimer = 0;
            IsAllowDuplicate = true;
        }
    }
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
