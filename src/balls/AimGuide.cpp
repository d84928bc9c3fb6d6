/*
 * Predicts the flight of the next ball by stepping a physics probe and shows it with a pool of
 * dots, along with the cone limits and the aim marker. Start has to run first: it builds the pool,
 * collects the marker's renderers and reserves path_, whose capacity later caps the flight. On
 * each Follow, firstBall picks the ball, Foresee fills path_ and firstContact_, and placeDots
 * spaces dots along path_. Touched objects are asked through IBallPusher what push they would
 * give, and that push is applied to the probe, not to the ball.
 */
#include "balls/AimGuide.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "balls/BallBase.h"
#include "balls/BallPusher.h"
#include "balls/PipeCannon.h"
#include "math/Angles.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(AimGuide, engine::Component)

using math::Vec2;
using math::Vec3;
using Touch = engine::PathProbe2D::Touch;

namespace {

engine::GameObject* ObjectOf(const Touch& touch) {
    return touch.collider ? touch.collider->gameObject() : nullptr;
}

// A component of the touched collider's object, else of its body's, as contact handlers find.
template <class T>
T* FoundOn(const Touch& touch) {
    // The collider's own object wins over the body's, which matters when the collider sits on a
    // child of the body.
    if (engine::GameObject* object = ObjectOf(touch))
        if (T* found = object->GetComponent<T>()) return found;
    if (touch.body)
        if (T* found = touch.body->gameObject()->GetComponent<T>()) return found;
    return nullptr;
}

// Something the ball bounces off: a solid collider of anything but another ball.
bool IsSolidHit(const Touch& touch) {
    // Only the start of a contact counts, so a ball resting on a surface isn't taken for a second
    // bounce at the next step.
    return touch.kind == Touch::Kind::ContactBegin && !FoundOn<BallBase>(touch);
}

std::optional<BallTouch> BallTouchOf(Touch::Kind kind) {
    switch (kind) {
        case Touch::Kind::ContactBegin:
            return BallTouch::ContactBegin;
        case Touch::Kind::ContactStay:
            return BallTouch::ContactStay;
        case Touch::Kind::TriggerEnter:
            return BallTouch::TriggerEnter;
        // This kind has no counterpart in BallTouch, and the empty result makes applyPushes skip
        // the touch.
        case Touch::Kind::TriggerStay:
            return std::nullopt;
    }
    return std::nullopt;
}

// Zero degrees points along +x and 90 along +y.
Vec2 DirectionAt(float degrees) {
    float radians = degrees * math::kDegToRad;
    return {std::cos(radians), std::sin(radians)};
}

}  // namespace

void AimGuide::Reflect(engine::Reflector<AimGuide>& r) {
    r.Field("cannon", &AimGuide::cannon)
        .Field("dot", &AimGuide::dot)
        .Field("coneLimits", &AimGuide::coneLimits)
        .Field("dotCount", &AimGuide::dotCount)
        .Field("dotSpacing", &AimGuide::dotSpacing)
        .Field("coneLength", &AimGuide::coneLength)
        .Field("flightSeconds", &AimGuide::flightSeconds)
        .Field("bounceSeconds", &AimGuide::bounceSeconds);
}

void AimGuide::Start() {
    if (!cannon) cannon = GetComponent<PipeCannon>();
    if (!cannon)
        engine::Log::Warning("AimGuide \"{}\": no PipeCannon to guide; it shows nothing",
                             gameObject()->name());
    if (engine::GameObject* original = dot.get()) {
        // The original is only a pattern, so it is switched off; the copies are active, with their
        // renderers disabled until placeDots needs them.
        original->SetActive(false);
        dots_.reserve(static_cast<size_t>(std::max(0, dotCount)));
        for (int i = 0; i < dotCount; ++i) {
            engine::GameObject* copy =
                engine::Instantiate(*original, original->transform()->parent());
            if (!copy) break;
            copy->SetActive(true);
            engine::Renderer* renderer = copy->GetComponentInChildren<engine::Renderer>();
            if (renderer) renderer->SetEnabled(false);
            // A copy without a renderer still takes a slot, so placeDots leaves a gap there
            // instead of shifting the later dots.
            dots_.emplace_back(renderer);
        }
    } else {
        engine::Log::Warning("AimGuide \"{}\": no dot; it draws no path", gameObject()->name());
    }
    if (engine::LineRenderer* limits = coneLimits.get()) {
        limits->useWorldSpace = true;
        limits->SetPositionCount(3);
        limits->SetEnabled(false);
    }
    if (const PipeCannon* c = cannon.get())
        if (engine::Transform* target = c->shootingTarget.get()) {
            std::vector<engine::Renderer*> renderers;
            target->gameObject()->GetComponentsInChildren(renderers);
            for (engine::Renderer* renderer : renderers) marker_.emplace_back(renderer);
        }
    // markerShown_ starts out true, so this call gets past the early return and does hide the
    // marker.
    showMarker(false);
    // The longest path is one point per step: kept, so that aiming allocates nothing.
    float step = std::max(engine::Time::fixedDeltaTime(), 0.001f);
    // With 3 seconds and a step of 0.02 this reserves 151 points. The lower bounds avoid a
    // division by zero and a negative size.
    path_.reserve(static_cast<size_t>(std::max(0.f, flightSeconds) / step) + 1);
}

void AimGuide::Follow(bool aiming, bool refused) {
    const PipeCannon* c = cannon.get();
    // A zero direction means that no aim has been accepted yet; the cone limits don't wait for
    // one.
    bool everAimed = c && c->shootDirection.xy() != Vec2{};
    showMarker(aiming && everAimed);
    showConeLimits(aiming && refused);
    const BallBase* ball = aiming && everAimed ? firstBall() : nullptr;
    if (!ball) {
        path_.clear();
        firstContact_ = -1;
        hideDots();
        return;
    }
    Foresee(*ball);
    placeDots(ball->transform()->position().z);
}

// A queue entry whose reference yields null is passed over, and the search goes on with the next.
const BallBase* AimGuide::firstBall() const {
    const PipeCannon* c = cannon.get();
    if (!c) return nullptr;
    // The next shot: the magazine's head, or during a volley the next ball of the volley.
    for (const PipeCannon::BallQueue* queue : {&c->MagazineQueue(), &c->ShootingQueue()})
        for (const engine::Ref<BallBase>& queued : *queue)
            if (const BallBase* ball = queued.get()) return ball;
    return nullptr;
}

void AimGuide::Foresee(const BallBase& ball) {
    path_.clear();
    firstContact_ = -1;
    const PipeCannon* c = cannon.get();
    const engine::Rigidbody2D* body = ball.RB2D();
    if (!c || !body || !probe_.Start(*body)) return;
    // What the shot does: the ball's own velocity, then the cannon's impulse.
    probe_.AddImpulse(c->shootDirection.xy());
    float dt = engine::Time::fixedDeltaTime();
    if (!(dt > 0)) return;
    int steps = static_cast<int>(flightSeconds / dt);
    // At 0.6 seconds and a step of 0.02 this is 30 steps; the minimum of one keeps a point after
    // the contact.
    int bounceSteps = std::max(1, static_cast<int>(bounceSeconds / dt));
    float z = ball.transform()->position().z;
    const engine::GameObject* catcher = c->gameObject();
    // The shot may start in touch with the cannon, so touching it ends the flight only after a
    // step without that touch.
    bool outOfCannon = false;
    // The capacity reserved in Start bounds the loop too, so push_back never reallocates.
    for (int i = 0; i < steps && path_.size() < path_.capacity(); ++i) {
        probe_.Step(dt);
        Vec2 at = probe_.position();
        bool hit = std::any_of(probe_.touches().begin(), probe_.touches().end(), IsSolidHit);
        // A ball that falls back into the cannon is loaded there: its flight ends.
        bool inCannon = std::any_of(probe_.touches().begin(), probe_.touches().end(),
                                    [&](const Touch& t) { return ObjectOf(t) == catcher; });
        bool ends = (inCannon && outOfCannon) || (hit && firstContact_ >= 0) ||
                    // past this the ball is put back at its start
                    (Vec3(at, z) - ball.InitialPosition()).Length() > ball.positionResetThreshold;
        outOfCannon = outOfCannon || !inCannon;
        // The handlers push the ball after the step, before anything sees where it is.
        if (!ends) applyPushes(z);
        // Read again, since a push may have moved the ball. An ending step is recorded too,
        // without pushes, so the path reaches its last point.
        path_.push_back(probe_.position());
        if (ends) break;
        // One point is added per step, so i is also the index into path_. With a contact at step
        // 40 and 30 bounce steps, the path ends with step 70.
        if (hit) firstContact_ = i;
        if (firstContact_ >= 0 && i - firstContact_ >= bounceSteps) break;
    }
}

void AimGuide::applyPushes(float z) {
    for (const Touch& touch : probe_.touches()) {
        std::optional<BallTouch> kind = BallTouchOf(touch.kind);
        const IBallPusher* pusher = kind ? FoundOn<IBallPusher>(touch) : nullptr;
        if (!pusher) continue;
        // Read afresh for each touch, so a pusher sees what earlier pushes did.
        Vec2 at = probe_.position();
        std::optional<BallPush> push = pusher->PushFor(*kind, {at.x, at.y, z}, probe_.velocity());
        if (!push) continue;
        if (push->givesWay && touch.collider) probe_.Drop(*touch.collider);
        if (push->placeAt) probe_.SetPosition(*push->placeAt);
        // Stopping has to come before the impulse, or it would wipe it out; this way the ball
        // leaves with the impulse alone.
        if (push->stopFirst) {
            probe_.SetVelocity({0, 0});
            probe_.SetAngularVelocity(0);
        }
        probe_.AddImpulse(push->impulse);
    }
}

void AimGuide::placeDots(float z) {
    int shown = 0;
    const BallBase* ball = firstBall();
    if (ball && !path_.empty() && dotSpacing > 0) {
        // path_ begins after the first step, so the walk starts from the ball's own position.
        Vec2 from = ball->RB2D() ? ball->RB2D()->position() : path_.front();
        float untilNext = dotSpacing;  // the first dot sits one spacing out of the muzzle
        for (Vec2 to : path_) {
            float length = (to - from).Length();
            // With a spacing of 0.55 and segments of 0.4, the first segment places no dot and
            // leaves 0.15 to go; the second places one 0.15 along, and its remaining 0.25 cuts the
            // next wait to 0.3. length is at least untilNext here, which is above zero, so the
            // division is defined.
            while (length >= untilNext && shown < static_cast<int>(dots_.size())) {
                from = from + (to - from) * (untilNext / length);
                length -= untilNext;
                untilNext = dotSpacing;
                if (engine::Renderer* renderer = dots_[static_cast<size_t>(shown)].get()) {
                    renderer->transform()->SetPosition({from.x, from.y, z});
                    renderer->SetEnabled(true);
                }
                ++shown;
            }
            untilNext -= length;
            from = to;
        }
    }
    for (size_t i = static_cast<size_t>(shown); i < dots_.size(); ++i)
        if (engine::Renderer* renderer = dots_[i].get()) renderer->SetEnabled(false);
    shownDots_ = shown;
}

void AimGuide::hideDots() {
    // Zero means that the dot renderers are already off, as Start and placeDots leave them.
    if (shownDots_ == 0) return;
    for (const auto& entry : dots_)
        if (engine::Renderer* renderer = entry.get()) renderer->SetEnabled(false);
    shownDots_ = 0;
}

void AimGuide::showConeLimits(bool show) {
    engine::LineRenderer* limits = coneLimits.get();
    const PipeCannon* c = cannon.get();
    if (!limits) return;
    if (show && c) {
        Vec3 muzzle = c->Muzzle();
        PipeCannon::Cone cone = c->AcceptedAngles();
        // At 30 degrees and a length of 3.5 the end lies about (3.03, 1.75) from the muzzle.
        Vec2 lo = DirectionAt(cone.lo) * coneLength;
        Vec2 hi = DirectionAt(cone.hi) * coneLength;
        limits->SetPosition(0, muzzle + Vec3(lo, 0));
        limits->SetPosition(1, muzzle);
        limits->SetPosition(2, muzzle + Vec3(hi, 0));
    }
    if (limits->enabled() != show) limits->SetEnabled(show);
}

void AimGuide::showMarker(bool show) {
    if (markerShown_ == show) return;
    markerShown_ = show;
    for (const auto& entry : marker_)
        if (engine::Renderer* renderer = entry.get()) renderer->SetEnabled(show);
}
