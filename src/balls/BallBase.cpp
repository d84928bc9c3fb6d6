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
    AddSample(transform()->position());
    // Keep just enough to span the wait: the newest sample at least that old, and all after it.
    size_t stale = 0;
    while (stale + 1 < recent_.size() && clock_ - recent_[stale + 1].time > restingReturnDelay)
        ++stale;
    recent_.erase(recent_.begin(), recent_.begin() + static_cast<std::ptrdiff_t>(stale));
    restingFor_ = LongestStay();
    if (restingFor_ > restingReturnDelay) ReturnToCannon();
}

void BallBase::AddSample(math::Vec3 at) {
    if (keptNearDistance_ != restingDistance) {
        // The reach was changed: the flags are worked out again for the new one.
        keptNearDistance_ = restingDistance;
        for (auto s = recent_.begin(); s != recent_.end(); ++s) s->keptNear = StaysNear(s, s->at);
    }
    for (Sample& s : recent_)
        s.keptNear = s.keptNear && math::Vec3::Distance(at, s.at) <= restingDistance;
    recent_.push_back({clock_, at, math::Vec3::Distance(at, at) <= restingDistance, at, at});
}

float BallBase::LongestStay() {
    // The box around each sample and all later ones, newest first.
    for (size_t i = recent_.size() - 1; i-- > 0;) {
        Sample& s = recent_[i];
        const Sample& next = recent_[i + 1];
        s.low = {std::min(s.at.x, next.low.x), std::min(s.at.y, next.low.y),
                 std::min(s.at.z, next.low.z)};
        s.high = {std::max(s.at.x, next.high.x), std::max(s.at.y, next.high.y),
                  std::max(s.at.z, next.high.z)};
    }
    // Oldest first: the first start from which the ball stays in reach of one place is the longest
    // stay. The place is where it was at the start, or the middle of where it went since (a sway
    // that began at one end).
    for (auto start = recent_.begin(); start != recent_.end(); ++start)
        if (start->keptNear || StaysNearMiddle(start)) return clock_ - start->time;
    return 0;
}

bool BallBase::StaysNearMiddle(std::vector<Sample>::const_iterator from) const {
    math::Vec3 middle = (from->low + from->high) * 0.5f;
    // How far a sample can be from the middle along each axis; some sample is that far.
    math::Vec3 reach{std::max(from->high.x - middle.x, middle.x - from->low.x),
                     std::max(from->high.y - middle.y, middle.y - from->low.y),
                     std::max(from->high.z - middle.z, middle.z - from->low.z)};
    // Rounding is monotonic, so the distances StaysNear works out are at least one axis's reach
    // and at most the corner's: those two settle most starts without visiting every sample.
    auto inReach = [&](math::Vec3 offset) { return offset.Length() <= restingDistance; };
    if (!inReach({reach.x, 0, 0}) || !inReach({0, reach.y, 0}) || !inReach({0, 0, reach.z}))
        return false;
    return inReach(reach) || StaysNear(from, middle);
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
