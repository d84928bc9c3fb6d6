#pragma once

#include <memory>

#include "math/Vec3.h"
#include "platform/core/EngineSystem.h"

namespace engine {

class PhysicsSettings;

namespace physics3d {
class World3D;
}

/// The 3D physics world of the running engine, stepped after the 2D one in each fixed step: script
/// moves of transforms go into the bodies, the world steps, moving bodies are written back and
/// the contact callbacks of the step are delivered.
class Physics3DWorld final : public EngineSystem {
public:
    Physics3DWorld();
    ~Physics3DWorld() override;

    /// The current engine's world; null without an engine.
    static Physics3DWorld* Current();

    void FixedStep(float dt) override;
    /// Wall-clock seconds spent in steps so far, for profiling.
    double stepSeconds() const { return stepSeconds_; }

    math::Vec3 gravity() const;
    void SetGravity(math::Vec3 gravity);
    const PhysicsSettings& settings() const { return *settings_; }

    /// With no body or joint left, starts over with a new world of the same settings, so that a
    /// level built next steps alike whatever came before; false when one is left.
    bool StartAfreshIfEmpty();

    physics3d::World3D& impl() { return *impl_; }

private:
    std::shared_ptr<const PhysicsSettings> settings_;
    std::unique_ptr<physics3d::World3D> impl_;
    double stepSeconds_ = 0;
};

}  // namespace engine
