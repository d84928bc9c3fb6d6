#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Time.h"

namespace engine {

class Object;
class Component;
class SceneManager;

/// Where a component sits in the per-frame lists.
enum class UpdatePhase : uint8_t { Update, FixedUpdate, LateUpdate };

/// The frame loop and the state objects and components talk to: scenes, time, routines, the
/// per-frame component lists and the systems. `Engine` (one layer up) builds the systems; one
/// engine is current at a time, and a test makes its own.
class EngineCore {
public:
    virtual ~EngineCore();
    EngineCore(const EngineCore&) = delete;
    EngineCore& operator=(const EngineCore&) = delete;

    /// The engine objects and façades talk to, or null when none runs.
    static EngineCore* Current();
    /// The current engine; using the engine's services with none running is a programming error,
    /// reported with `who` before the program stops.
    static EngineCore& Require(const char* who);

    /// Runs one whole frame that took `unscaledDelta` seconds of real time.
    void Frame(float unscaledDelta);
    /// Runs `count` frames of `delta` seconds each.
    void RunFrames(int count, float delta = 1.f / 60.f);

    TimeState& TimeData() { return time_; }
    RoutineScheduler& Routines() { return routines_; }
    SceneManager& Scenes() { return *scenes_; }

    /// The system of type S; every engine has each of them from its construction on.
    template <class S>
    S& System() {
        S* found = FindSystem<S>();
        if (!found) MissingSystem(typeid(S));
        return *found;
    }
    template <class S>
    S* FindSystem() {
        for (const auto& s : systems_)
            if (typeid(*s) == typeid(S)) return static_cast<S*>(s.get());
        return nullptr;
    }

    void QueueDestroy(Object* object);
    /// Destroys everything queued so far (the end of the frame does this).
    void FlushDestroyQueue();

    // Lists of components whose hooks run each frame: a component joins once it has started,
    // and again each time it is enabled after that.
    void Register(Component* c);
    void Unregister(Component* c);
    void QueueStart(Component* c);
    /// `c` found a hook of its not overridden; it leaves that list when the frame ends.
    void NoteSkipped(Component* c);
    /// Runs Start for components that were enabled since the last call.
    void RunPendingStarts();

    void BroadcastApplicationPause(bool paused);
    /// Runs `action` once this frame has ended (at once outside a frame). There is one slot: a
    /// second request in the same frame replaces the first. Scene loads use it.
    void ReplaceEndOfFrameAction(std::function<void()> action);
    void RequestQuit() { quitRequested_ = true; }

    /// Game time not yet taken by a fixed step. Replaying recorded frames from a point starts from
    /// the value it had there, so that the steps fall in the same frames.
    double fixedStepAccumulator() const { return fixedAccumulator_; }
    void SetFixedStepAccumulator(double seconds) { fixedAccumulator_ = seconds; }
    bool QuitRequested() const { return quitRequested_; }

protected:
    EngineCore();
    /// Appends a system; hooks run in the order systems were added. Only the constructor of the
    /// engine adds them, so the list is fixed while frames run.
    template <class S>
    S& AddSystem() {
        auto made = std::make_unique<S>();
        S& ref = *made;
        systems_.push_back(std::move(made));
        return ref;
    }
    /// Tears down scenes, routines and systems while this engine is still the current one.
    void Shutdown();

private:
    struct PhaseList {
        std::vector<Component*> items;
        // Components that join while the list's pass runs wait here, so `items` neither grows nor
        // moves under the pass; their slots count on from the end of `items`.
        std::vector<Component*> joining;
        size_t holes = 0;
        bool running = false;
    };

    [[noreturn]] static void MissingSystem(const std::type_info& type);
    void RunPhase(UpdatePhase phase);
    void Compact(PhaseList& list, UpdatePhase phase);
    void FixedSteps();

    TimeState time_;
    RoutineScheduler routines_;
    std::unique_ptr<SceneManager> scenes_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    PhaseList phases_[3];
    std::vector<Component*> pendingStarts_;
    std::function<void()> endOfFrameAction_;
    std::vector<ObjectHandle> destroyQueue_;
    double fixedAccumulator_ = 0;
    bool quitRequested_ = false;
    bool inFrame_ = false;
    bool shutDown_ = false;
};

}  // namespace engine
