#pragma once

namespace engine {

/// A subsystem the frame loop drives (input, physics, tweens, rendering, audio). Each hook runs
/// at its place in the frame; systems run in ascending Order() within a hook.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual int Order() const { return 0; }

    virtual void BeginFrame() {}             // before anything else: input
    virtual void FixedStep(float /*dt*/) {}  // once per fixed step, after FixedUpdate
    virtual void AfterRoutines() {}          // after routine resumption: tweens
    virtual void Render() {}                 // after LateUpdate
    virtual void EndFrame() {}               // after destruction of this frame's objects
};

}  // namespace engine
