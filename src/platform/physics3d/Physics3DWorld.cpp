#include "platform/physics3d/Physics3DWorld.h"

#include "platform/physics/PhysicsSettings.h"
#include "platform/physics3d/World3D.h"
#include "platform/runtime/Engine.h"

namespace engine {

Physics3DWorld::Physics3DWorld()
    : settings_(PhysicsSettings::LoadDefault()),
      impl_(std::make_unique<physics3d::World3D>(*settings_)) {}

Physics3DWorld::~Physics3DWorld() = default;

Physics3DWorld* Physics3DWorld::Current() {
    Engine* engine = Engine::Current();
    return engine ? &engine->System<Physics3DWorld>() : nullptr;
}

void Physics3DWorld::FixedStep(float dt) {
    impl_->Step(dt);
}

math::Vec3 Physics3DWorld::gravity() const {
    return physics3d::FromBt(impl_->world().getGravity());
}

void Physics3DWorld::SetGravity(math::Vec3 gravity) {
    impl_->world().setGravity(physics3d::ToBt(gravity));
}

size_t Physics3DWorld::bodyCount() const {
    return impl_->bodyCount();
}

size_t Physics3DWorld::contactPairCount() const {
    return impl_->pairCount();
}

}  // namespace engine
