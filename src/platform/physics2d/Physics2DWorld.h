#pragma once

#include <memory>

#include "math/Vec2.h"
#include "platform/core/EngineSystem.h"

namespace engine {

class PhysicsSettings;

namespace physics2d {
class World2D;
}

/// The 2D physics world of the running engine. Each fixed step it takes script moves of
/// transforms into the bodies, steps, writes the bodies back into their transforms and then
/// delivers the contact and trigger callbacks of the step.
class Physics2DWorld final : public EngineSystem {
public:
    Physics2DWorld();
    ~Physics2DWorld() override;

    /// The current engine's world; null without an engine.
    static Physics2DWorld* Current();

    void FixedStep(float dt) override;
    /// Wall-clock seconds spent in steps so far, for profiling.
    double stepSeconds() const { return stepSeconds_; }

    math::Vec2 gravity() const;
    void SetGravity(math::Vec2 gravity);
    const PhysicsSettings& settings() const { return *settings_; }

    /// Rigid bodies in the world now (colliders without one are not counted).
    size_t bodyCount() const;
    /// Collider pairs currently tracked for callbacks.
    size_t contactPairCount() const;

    /// With no body left, starts over with a new world of the same settings, so that a level
    /// built next steps alike whatever came before; false when a body is left.
    bool StartAfreshIfEmpty();

    physics2d::World2D& impl() { return *impl_; }

private:
    std::shared_ptr<const PhysicsSettings> settings_;
    std::unique_ptr<physics2d::World2D> impl_;
    double stepSeconds_ = 0;
};

}  // namespace engine
