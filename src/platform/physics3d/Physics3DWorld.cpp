/*
 * Puts Bullet's 3D world behind an engine system: calls go on to the inner world, vectors are
 * converted on the way, and the time spent stepping is added up.
 */
#include "platform/physics3d/Physics3DWorld.h"

#include <chrono>

#include "platform/core/EngineCore.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics3d/World3D.h"

namespace engine {

// The world is built from *settings_, so settings_ must stay declared before impl_ in the class.
Physics3DWorld::Physics3DWorld()
    : settings_(PhysicsSettings::LoadDefault()),
      impl_(std::make_unique<physics3d::World3D>(*settings_)) {}

Physics3DWorld::~Physics3DWorld() = default;

Physics3DWorld* Physics3DWorld::Current() {
    EngineCore* engine = EngineCore::Current();
    return engine ? &engine->System<Physics3DWorld>() : nullptr;
}

void Physics3DWorld::FixedStep(float dt) {
    // steady_clock cannot jump backwards, so a step never subtracts time.
    auto start = std::chrono::steady_clock::now();
    impl_->Step(dt);
    stepSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

math::Vec3 Physics3DWorld::gravity() const {
    return physics3d::FromBt(impl_->world().getGravity());
}

void Physics3DWorld::SetGravity(math::Vec3 gravity) {
    impl_->world().setGravity(physics3d::ToBt(gravity));
}

bool Physics3DWorld::StartAfreshIfEmpty() {
    return impl_->StartAfreshIfEmpty();
}

}  // namespace engine
