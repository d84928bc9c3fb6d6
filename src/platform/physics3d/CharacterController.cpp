// The move is done by our own convex sweeps rather than Bullet's kinematic character controller:
// that one needs ghost objects, keeps its own gravity, vertical speed and step height and a
// default up axis, so a scripted move would not be the move asked for.
#include "platform/physics3d/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics3d/Physics3DWorld.h"
#include "platform/physics3d/World3D.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(engine::CharacterController, engine::Component)

namespace engine {

namespace {

using physics3d::FromBt;
using physics3d::ToBt;

// A move slides along at most this many surfaces; what is left after that is dropped.
constexpr int kMaxSlides = 4;
constexpr float kNegligible = 1e-6f;
constexpr float kDegrees = 3.14159265358979f / 180.f;

// The nearest surface the capsule runs into; surfaces it moves away from or along are passed
// over, so that a capsule resting on one can leave it.
struct SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btVector3& from, const btVector3& to, const btVector3& along)
        : ClosestConvexResultCallback(from, to), direction(along) {}

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                             bool normalInWorldSpace) override {
        btVector3 normal = normalInWorldSpace
                               ? result.m_hitNormalLocal
                               : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                     result.m_hitNormalLocal;
        if (normal.dot(direction) >= -kNegligible) return 1;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    btVector3 direction;
};

struct Capsule {
    btCapsuleShape shape;
    Capsule(float radius, float height) : shape(radius, std::max(0.f, height - 2 * radius)) {}
};

}  // namespace

void CharacterController::Reflect(Reflector<CharacterController>& r) {
    r.Field("radius", &CharacterController::radius)
        .Field("height", &CharacterController::height)
        .Field("center", &CharacterController::center)
        .Field("skinWidth", &CharacterController::skinWidth)
        .Field("slopeLimit", &CharacterController::slopeLimit);
}

CollisionFlags CharacterController::Move(math::Vec3 motion) {
    Transform* t = transform();
    math::Vec3 start = t->position();
    flags_ = CollisionFlags::None;
    Physics3DWorld* physics = Physics3DWorld::Current();
    if (!physics || !std::isfinite(motion.x) || !std::isfinite(motion.y) ||
        !std::isfinite(motion.z)) {
        if (!physics) t->SetPosition(start + motion);
        velocity_ = {};
        return flags_;
    }
    btCollisionWorld& world = physics->impl().world();
    Capsule capsule(std::max(radius, kNegligible), height);
    const float skin = std::max(skinWidth, 0.f);
    const float groundCos = std::cos(std::clamp(slopeLimit, 0.f, 90.f) * kDegrees);
    btVector3 position = ToBt(start + center);

    // Sweeps `remaining` from `position`, sliding; returns the flags of the surfaces met.
    auto slide = [&](btVector3 remaining) {
        for (int i = 0; i < kMaxSlides; ++i) {
            btScalar length = remaining.length();
            if (length <= kNegligible) return;
            btVector3 direction = remaining / length;
            btVector3 reach = position + direction * (length + skin);
            SweepCallback hit(position, reach, direction);
            world.convexSweepTest(&capsule.shape,
                                  btTransform(btQuaternion::getIdentity(), position),
                                  btTransform(btQuaternion::getIdentity(), reach), hit);
            if (!hit.hasHit()) {
                position += remaining;
                return;
            }
            // Stop a skin short of the surface, measured along its normal; what the move has
            // left slides along it.
            btVector3 normal = hit.m_hitNormalWorld.normalized();
            btScalar facing = std::max(-direction.dot(normal), btScalar(1e-3f));
            btScalar distance = hit.m_closestHitFraction * (length + skin);
            btScalar advance = std::clamp(distance - skin / facing, btScalar(0), length);
            position += direction * advance;
            if (normal.y() >= groundCos)
                flags_ = flags_ | CollisionFlags::Below;
            else if (normal.y() <= -groundCos)
                flags_ = flags_ | CollisionFlags::Above;
            else
                flags_ = flags_ | CollisionFlags::Sides;
            remaining = direction * (length - advance);
            remaining -= normal * remaining.dot(normal);
        }
    };
    // Across first, then up or down: a figure walking on flat ground keeps its height exactly,
    // and the vertical part alone tells whether it stands on something.
    slide(btVector3(motion.x, 0, motion.z));
    slide(btVector3(0, motion.y, 0));

    math::Vec3 end = FromBt(position) - center;
    t->SetPosition(end);
    float dt = Time::deltaTime();
    velocity_ = dt > 0 ? (end - start) * (1 / dt) : math::Vec3{};
    return flags_;
}

}  // namespace engine
