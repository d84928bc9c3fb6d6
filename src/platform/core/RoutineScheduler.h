#pragma once

#include <coroutine>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace engine {

enum class RoutineWait : uint8_t { None, Frames, Seconds, Realtime, EndOfFrame, Routine };

struct RoutineState {
    std::coroutine_handle<> coroutine;
    ObjectHandle owner;
    uint32_t generation = 1;
    RoutineWait wait = RoutineWait::None;
    bool inUse = false;
    bool running = false;
    bool finished = false;
    bool cancelled = false;
    uint64_t wakeFrame = 0;
    double wakeTime = 0;
    RoutineHandle awaited;           // the routine this one waits for
    RoutineState* waiter = nullptr;  // the routine waiting for this one
};

/// Owns every running routine and resumes each when its wait is over.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Runs `routine` at once up to its first wait; it belongs to `owner` from then on.
    RoutineHandle Start(Routine routine, const Object* owner);
    void Stop(RoutineHandle handle);
    void StopAll(const Object* owner);
    bool IsRunning(RoutineHandle handle) const;

    /// Resumes routines whose frame or time wait is over (after the components' Update).
    void ResumeFramePass();
    /// Resumes routines that wait for the end of the frame.
    void ResumeEndOfFramePass();
    /// Frees the frames of finished and stopped routines.
    void Collect();

    size_t RunningCount() const;

    // A pass resumes routines in the order of their slots, and a new routine takes the slot
    // freed last: where a routine lands depends on every routine before it. A run that must do
    // exactly what an earlier one did (a replay from a rebuilt level) places its routines in the
    // slots the earlier run chose.
    /// While set, the slot of each routine started is appended to `slots`.
    void RecordSlots(std::vector<uint32_t>* slots) { recordedSlots_ = slots; }
    /// The next routines started take these slots in order (each one that is free; otherwise
    /// the usual one), and the ones after them the usual way.
    void ReplaySlots(std::vector<uint32_t> slots);
    RoutineState* Current() const { return current_; }
    RoutineState* Resolve(RoutineHandle handle);

private:
    friend struct RoutineHandle;
    void Resume(RoutineState& state);
    // The clock a pass judges waits by: it stands still while the pass runs.
    struct PassClock {
        uint64_t frame;
        double time, unscaledTime;
    };
    static bool Ready(const RoutineState& state, bool endOfFramePass, const PassClock& clock);
    void Pass(bool endOfFramePass);
    void Free(uint32_t index);
    uint32_t TakeSlot();
    bool TakeSlot(uint32_t index);
    uint32_t AddState();  // a new free-standing slot at the table's end
    void MarkInUse(uint32_t index, bool inUse);
    /// The first slot at or after `from` that holds a routine, or the table's size.
    size_t NextInUse(size_t from) const;

    // Routines held (running or waiting to be freed) per owner, by the owner's slot: most
    // components own none, so stopping theirs on deactivation need not walk the table.
    struct Owned {
        uint32_t generation = 0;
        uint32_t count = 0;
    };
    Owned* OwnedBy(ObjectHandle owner);

    // States are held by pointer so that a routine's own pointer stays valid as the table grows;
    // they are made in chunks, side by side, so that a pass reads them in order.
    static constexpr size_t kChunk = 64;
    std::vector<std::unique_ptr<RoutineState[]>> chunks_;
    std::vector<RoutineState*> states_;
    std::vector<uint32_t> free_;
    // One bit per slot, set while it holds a routine: passes skip the free slots a busy moment
    // left behind without touching their states.
    std::vector<uint64_t> inUse_;
    std::vector<Owned> owned_;
    std::vector<uint32_t>* recordedSlots_ = nullptr;
    std::vector<uint32_t> replayedSlots_;
    size_t nextReplayedSlot_ = 0;
    bool collectable_ = false;  // a routine may have finished or been stopped since Collect
    RoutineState* current_ = nullptr;
    bool inEndOfFramePass_ = false;
};

}  // namespace engine
