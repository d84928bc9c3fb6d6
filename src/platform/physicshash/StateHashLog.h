#pragma once

#include <cstdint>
#include <functional>

#include "platform/core/EngineSystem.h"

namespace engine {

/// Hands the state hash of both physics worlds (`physics::StateHash`) to a listener after every
/// Nth fixed step, once both worlds have stepped: a replay prints them, a test compares them.
/// Steps count from the engine's first (1, 2, ...), so runs of the same input line up.
class StateHashLog final : public EngineSystem {
public:
    using Listener = std::function<void(uint64_t step, uint64_t hash)>;

    /// The current engine's log; null without an engine.
    static StateHashLog* Current();

    /// From the next fixed step on, `listener` gets the hash after each step whose number is a
    /// multiple of `every` (at least 1), replacing any listener before it.
    void Watch(int every, Listener listener);
    void Stop() { listener_ = nullptr; }

    /// Fixed steps the engine has run so far.
    uint64_t steps() const { return steps_; }

    void FixedStep(float dt) override;

private:
    Listener listener_;
    uint64_t every_ = 1;
    uint64_t steps_ = 0;
};

}  // namespace engine
