#include "balls/BallBase.h"

#include <algorithm>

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
    // Loaded balls are held still by the cannon; that is not resting in play.
    if (!body || IsQueued || body->isKinematic()) {
        restingFor_ = 0;
        recent_.clear();
        return;
    }
    clock_ = recent_.empty() ? 0 : clock_ + engine::Time::deltaTime();
    recent_.push_back({clock_, transform()->position()});
    // Keep just enough to span the wait: the newest sample at least that old, and all after it.
    size_t stale = 0;
    while (stale + 1 < recent_.size() && clock_ - recent_[stale + 1].time > restingReturnDelay)
        ++stale;
    recent_.erase(recent_.begin(), recent_.begin() + static_cast<std::ptrdiff_t>(stale));
    restingFor_ = LongestStay();
    if (restingFor_ > restingReturnDelay) ReturnToCannon();
}

float BallBase::LongestStay() const {
    // Oldest first: the first start from which the ball stays in reach of one place is the longest
    // stay. The place is where it was at the start, or the middle of where it went since (a sway
    // that began at one end).
    for (auto start = recent_.begin(); start != recent_.end(); ++start) {
        math::Vec3 low = start->at, high = start->at;
        for (auto later = start; later != recent_.end(); ++later) {
            low = {std::min(low.x, later->at.x), std::min(low.y, later->at.y),
                   std::min(low.z, later->at.z)};
            high = {std::max(high.x, later->at.x), std::max(high.y, later->at.y),
                    std::max(high.z, later->at.z)};
        }
        if (StaysNear(start, start->at) || StaysNear(start, (low + high) * 0.5f))
            return clock_ - start->time;
    }
    return 0;
}

bool BallBase::StaysNear(std::vector<Sample>::const_iterator from, math::Vec3 place) const {
    return std::all_of(from, recent_.end(), [&](const Sample& sample) {
        return math::Vec3::Distance(sample.at, place) <= restingDistance;
    });
}

void BallBase::TouchingScenery(float limit) {
    if (IsQueued) return;
    sceneryContact_ += engine::Time::deltaTime();
    if (sceneryContact_ > limit) ReturnToCannon();
}

void BallBase::ReturnToCannon() {
    sceneryContact_ = 0;
    ResetPosition();
    if (engine::Rigidbody2D* body = rigidbody2D.get()) body->SetVelocity({0, -returnDropSpeed});
}

void BallBase::ResetPosition() {
    restingFor_ = 0;
    recent_.clear();  // a rest is measured from where the ball now is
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
