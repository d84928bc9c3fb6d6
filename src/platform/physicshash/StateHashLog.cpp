/*
 * Counts fixed steps and, whenever the count is a multiple of the chosen interval, hands the
 * listener that count and a fresh hash.
 */
#include "platform/physicshash/StateHashLog.h"

#include <algorithm>
#include <utility>

#include "platform/core/EngineCore.h"
#include "platform/physicshash/StateHash.h"

namespace engine {

StateHashLog* StateHashLog::Current() {
    EngineCore* engine = EngineCore::Current();
    return engine ? &engine->System<StateHashLog>() : nullptr;
}

void StateHashLog::Watch(int every, Listener listener) {
    // Held to at least 1 because FixedStep takes a remainder by it.
    every_ = static_cast<uint64_t>(std::max(every, 1));
    listener_ = std::move(listener);
}

void StateHashLog::FixedStep(float) {
    ++steps_;
    if (listener_ && steps_ % every_ == 0) listener_(steps_, physics::StateHash());
}

}  // namespace engine
