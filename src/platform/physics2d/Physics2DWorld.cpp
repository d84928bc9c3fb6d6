/*
 * Connects the engine's fixed step to the world in impl_, which does the simulation, and times
 * each step for profiling.
 */
#include "platform/physics2d/Physics2DWorld.h"

#include <chrono>

#include "platform/core/EngineCore.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics2d/World2D.h"

namespace engine {

// impl_ is built from *settings_, so settings_ must stay declared first: members are initialised
// in declaration order.
Physics2DWorld::Physics2DWorld()
    : settings_(PhysicsSettings::LoadDefault()),
      impl_(std::make_unique<physics2d::World2D>(*settings_)) {}

Physics2DWorld::~Physics2DWorld() = default;

Physics2DWorld* Physics2DWorld::Current() {
    EngineCore* engine = EngineCore::Current();
    return engine ? &engine->System<Physics2DWorld>() : nullptr;
}

void Physics2DWorld::FixedStep(float dt) {
    // A steady clock is unaffected by system time changes, so the total never shrinks.
    auto start = std::chrono::steady_clock::now();
    impl_->Step(dt);
    stepSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

math::Vec2 Physics2DWorld::gravity() const {
    return physics2d::FromB2(impl_->world().GetGravity());
}

// Changes only the live Box2D world; the shared settings keep their own value.
void Physics2DWorld::SetGravity(math::Vec2 gravity) {
    impl_->world().SetGravity(physics2d::ToB2(gravity));
}

size_t Physics2DWorld::bodyCount() const {
    return impl_->bodyCount();
}

size_t Physics2DWorld::contactPairCount() const {
    return impl_->pairCount();
}

bool Physics2DWorld::StartAfreshIfEmpty() {
    return impl_->StartAfreshIfEmpty();
}

}  // namespace engine
