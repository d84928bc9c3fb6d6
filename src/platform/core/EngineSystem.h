#pragma once

namespace engine {

/// A part of the engine that lives as long as the engine: a subsystem the frame loop drives
/// (input, physics, tweens, rendering, audio) or state behind a façade (random numbers,
/// resources, settings). Each hook runs at its place in the frame, for each system in the
/// order the engine's constructor lists them.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;

    virtual void BeginFrame() {}             // before anything else: input
    virtual void FixedStep(float /*dt*/) {}  // once per fixed step, after FixedUpdate
    virtual void AfterRoutines() {}          // after routine resumption: tweens
    virtual void Render() {}                 // after LateUpdate
    virtual void EndFrame() {}               // after destruction of this frame's objects
};

}  // namespace engine
