#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/runtime/EngineSystem.h"
#include "platform/runtime/RoutineScheduler.h"
#include "platform/runtime/Time.h"

namespace engine {

class Object;
class Component;
class SceneManager;

/// Where a component sits in the per-frame lists.
enum class UpdatePhase : uint8_t { Update, FixedUpdate, LateUpdate };

/// The frame loop and everything it owns: scenes, time, routines and the engine's systems.
/// One engine is current at a time; a test makes its own.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current();

    /// Runs one whole frame that took `unscaledDelta` seconds of real time.
    void Frame(float unscaledDelta);
    /// Runs `count` frames of `delta` seconds each.
    void RunFrames(int count, float delta = 1.f / 60.f);

    TimeState& TimeData() { return time_; }
    RoutineScheduler& Routines() { return routines_; }
    SceneManager& Scenes() { return *scenes_; }

    /// The system of type S, made on first use.
    template <class S>
    S& System() {
        auto it = systems_.find(typeid(S));
        if (it != systems_.end()) return static_cast<S&>(*it->second);
        auto made = std::make_unique<S>();
        S& ref = *made;
        AddSystem(typeid(S), std::move(made));
        return ref;
    }
    template <class S>
    S* FindSystem() {
        auto it = systems_.find(typeid(S));
        return it == systems_.end() ? nullptr : static_cast<S*>(it->second.get());
    }

    void QueueDestroy(Object* object);
    /// Destroys everything queued so far (the end of the frame does this).
    void FlushDestroyQueue();

    // Lists of components whose hooks run each frame; filled as components are enabled.
    void Register(Component* c);
    void Unregister(Component* c);
    void QueueStart(Component* c);
    /// `c` found a hook of its not overridden; it leaves that list when the frame ends.
    void NoteSkipped(Component* c);
    /// Runs Start for components that were enabled since the last call.
    void RunPendingStarts();

    void BroadcastApplicationPause(bool paused);
    /// Runs `action` once this frame has ended (at once outside a frame); scene loads use it.
    void RequestAtEndOfFrame(std::function<void()> action);
    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

private:
    struct PhaseList {
        std::vector<Component*> items;
        size_t holes = 0;
    };

    void AddSystem(std::type_index type, std::unique_ptr<EngineSystem> system);
    void RunPhase(UpdatePhase phase);
    void Compact(PhaseList& list, UpdatePhase phase);
    void FixedSteps();
    const std::vector<EngineSystem*>& SystemsToWalk();

    TimeState time_;
    RoutineScheduler routines_;
    std::unique_ptr<SceneManager> scenes_;
    std::unordered_map<std::type_index, std::unique_ptr<EngineSystem>> systems_;
    std::vector<EngineSystem*> orderedSystems_;
    std::vector<EngineSystem*> walkingSystems_;  // reused by each hook, so frames allocate nothing
    PhaseList phases_[3];
    std::vector<std::type_index> systemOrder_;
    std::vector<Component*> pendingStarts_;
    std::function<void()> pendingSceneLoad_;
    std::vector<ObjectHandle> destroyQueue_;
    double fixedAccumulator_ = 0;
    bool quitRequested_ = false;
    bool inFrame_ = false;
};

}  // namespace engine
