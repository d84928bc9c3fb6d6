/*
 * Runs timed routines from start to cleanup. Start puts a coroutine into a slot and runs it to its
 * first wait; each wait records in the slot's RoutineState what would wake it. The two passes per
 * frame kind then resume the routines that are ready, while a routine waiting for another is
 * continued directly when that one ends. Stopping only marks a slot: frames are destroyed in
 * Collect, after a pass has finished its walk. Generations in the slots keep old handles from
 * naming a later routine.
 */
#include "platform/core/RoutineScheduler.h"

#include <algorithm>
#include <bit>
#include <exception>

#include "platform/core/EngineCore.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace engine {

namespace {

// Null when there is no current engine; handles then read as not running.
RoutineScheduler* Scheduler() {
    EngineCore* engine = EngineCore::Current();
    return engine ? &engine->Routines() : nullptr;
}

}  // namespace

// --- Routine --------------------------------------------------------------------------------

Routine& Routine::operator=(Routine&& o) noexcept {
    // Without this check a self-move would destroy the frame and then keep its handle.
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(o.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    // Destroys only a frame still held here. Start takes the handle out with Release, and from
    // then on the scheduler owns the frame.
    if (handle_) handle_.destroy();
}

void Routine::promise_type::unhandled_exception() noexcept {
    try {
        // Rethrows the exception in flight to learn its type. Once it is logged, the coroutine
        // goes on to its final suspend, so a routine waiting for this one continues just as after
        // a normal end.
        throw;
    } catch (const std::exception& e) {
        Log::Exception("routine ended by an exception: {}", e.what());
    } catch (...) {
        Log::Exception("routine ended by an unknown exception");
    }
}

// The coroutine returned here is resumed in place of the ended one; the no-op coroutine hands
// control back to whoever called resume. The ended frame stays suspended until Free destroys it.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    RoutineState* s = h.promise().state;
    if (!s) return std::noop_coroutine();
    s->finished = true;
    RoutineState* waiter = std::exchange(s->waiter, nullptr);
    // The routine waiting for this one goes on right away, as if its wait had returned.
    if (waiter && waiter->inUse && !waiter->cancelled && !waiter->finished &&
        waiter->wait == RoutineWait::Routine && Object::IsAlive(waiter->owner) &&
        !waiter->running) {
        // Sets the same fields as Resume does, because the waiter is entered from here without
        // passing through it.
        waiter->wait = RoutineWait::None;
        waiter->running = true;  // cleared when it next waits or ends
        s->running = false;
        return waiter->coroutine;
    }
    s->running = false;
    return std::noop_coroutine();
}

// --- waits ----------------------------------------------------------------------------------

namespace detail {

void WaitFrames(RoutineState* s, int frames) noexcept {
    if (!s) return;
    s->wait = RoutineWait::Frames;
    // One frame asked for in frame 10 gives a wake frame of 11.
    s->wakeFrame = Time::frameCount() + static_cast<uint64_t>(frames);
    s->running = false;
}

void WaitSeconds(RoutineState* s, float seconds, bool realtime) noexcept {
    if (!s) return;
    s->wait = realtime ? RoutineWait::Realtime : RoutineWait::Seconds;
    s->wakeTime = (realtime ? Time::unscaledTimeAsDouble() : Time::timeAsDouble()) + seconds;
    // Holds even a wait of zero seconds back to a later frame: its wake time has already come, but
    // its wake frame has not.
    s->wakeFrame = Time::frameCount() + 1;
    s->running = false;
}

void WaitEndOfFrame(RoutineState* s) noexcept {
    if (!s) return;
    s->wait = RoutineWait::EndOfFrame;
    // The current frame counts, so a wait begun before this frame's end-of-frame pass is over in
    // that same pass.
    s->wakeFrame = Time::frameCount();
    s->running = false;
}

}  // namespace detail

bool RoutineHandle::IsRunning() const {
    RoutineScheduler* sched = Scheduler();
    return sched && sched->IsRunning(*this);
}

void RoutineHandle::SuspendOn(RoutineState* waiter) const noexcept {
    RoutineScheduler* sched = Scheduler();
    // await_ready has already let finished routines through without suspending, so this normally
    // finds a live target.
    if (!waiter || !sched) return;
    RoutineState* target = sched->Resolve(*this);
    waiter->running = false;
    if (!target || target->finished) {
        // Nothing to wait for: resume next pass.
        waiter->wait = RoutineWait::Frames;
        waiter->wakeFrame = Time::frameCount();
        return;
    }
    waiter->wait = RoutineWait::Routine;
    waiter->awaited = *this;
    target->waiter = waiter;
}

// --- scheduler ------------------------------------------------------------------------------

RoutineScheduler::~RoutineScheduler() {
    for (RoutineState* s : states_)
        if (s->inUse && s->coroutine) s->coroutine.destroy();
}

// Runs the routine up to its first wait before returning, so it may already have finished when the
// caller gets the handle. An empty routine yields a handle with generation 0.
RoutineHandle RoutineScheduler::Start(Routine routine, const Object* owner) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    const uint32_t index = TakeSlot();
    if (recordedSlots_) recordedSlots_->push_back(index);
    RoutineState& s = *states_[index];
    // The generation must outlive the reset of the slot, or handles to earlier routines could
    // match again.
    uint32_t generation = s.generation;
    s = RoutineState{};
    s.generation = generation;
    s.inUse = true;
    MarkInUse(index, true);
    s.coroutine = h;
    s.owner = owner ? owner->Handle() : ObjectHandle{};
    if (Owned* owned = OwnedBy(s.owner)) {
        // Object slots are reused, so a count left by an earlier object at this index starts again
        // from zero.
        if (owned->generation != s.owner.generation) *owned = {s.owner.generation, 0};
        ++owned->count;
    }
    // Must come before Resume: the waits reach the scheduler's state through the promise, and the
    // body first runs there.
    h.promise().state = &s;
    // Handle indices are one above slot indices, which leaves 0 for no routine: slot 0 is named by
    // index 1.
    RoutineHandle handle{index + 1, generation};
    Resume(s);
    return handle;
}

// Slots set by ReplaySlots are tried first, in their order. One that is already held is passed
// over, and the routine gets the last freed slot or a new one.
uint32_t RoutineScheduler::TakeSlot() {
    if (nextReplayedSlot_ < replayedSlots_.size()) {
        const uint32_t wanted = replayedSlots_[nextReplayedSlot_++];
        if (nextReplayedSlot_ == replayedSlots_.size()) ReplaySlots({});
        if (TakeSlot(wanted)) return wanted;
    }
    if (!free_.empty()) {
        const uint32_t index = free_.back();
        free_.pop_back();
        return index;
    }
    return AddState();
}

uint32_t RoutineScheduler::AddState() {
    const auto index = static_cast<uint32_t>(states_.size());
    // States live in chunks that never move, so the pointers kept in promises and in waiter fields
    // stay valid as the table grows.
    if (index % kChunk == 0) chunks_.push_back(std::make_unique<RoutineState[]>(kChunk));
    states_.push_back(&chunks_.back()[index % kChunk]);
    return index;
}

// With 3 states and slot 5 wanted, slots 3, 4 and 5 are made and 5 is taken. New slots go in at
// the front of the free list, so those already free are handed out first, then 3, then 4.
bool RoutineScheduler::TakeSlot(uint32_t index) {
    // Slots past the table's end are made, and all but the one taken join the free ones.
    while (states_.size() <= index) free_.insert(free_.begin(), AddState());
    auto it = std::find(free_.begin(), free_.end(), index);
    if (it == free_.end()) return false;  // held by a routine of its own
    free_.erase(it);
    return true;
}

void RoutineScheduler::ReplaySlots(std::vector<uint32_t> slots) {
    replayedSlots_ = std::move(slots);
    nextReplayedSlot_ = 0;
}

// A finished or stopped routine still resolves until it is collected, whereas IsRunning turns
// false at once.
RoutineState* RoutineScheduler::Resolve(RoutineHandle h) {
    if (h.index == 0 || h.index > states_.size()) return nullptr;
    RoutineState* s = states_[h.index - 1];
    return s->inUse && s->generation == h.generation ? s : nullptr;
}

bool RoutineScheduler::IsRunning(RoutineHandle h) const {
    if (h.index == 0 || h.index > states_.size()) return false;
    const RoutineState* s = states_[h.index - 1];
    return s->inUse && s->generation == h.generation && !s->finished && !s->cancelled;
}

void RoutineScheduler::Stop(RoutineHandle h) {
    if (RoutineState* s = Resolve(h)) {
        // Only marks the routine, so one may stop itself: its frame must not be destroyed while it
        // is executing.
        s->cancelled = true;
        collectable_ = true;
    }
}

void RoutineScheduler::StopAll(const Object* owner) {
    if (!owner) return;
    ObjectHandle oh = owner->Handle();
    // The count per owner saves walking all states for an object that has no routines.
    const Owned* owned = OwnedBy(oh);
    if (!owned || owned->generation != oh.generation || owned->count == 0) return;
    for (RoutineState* s : states_)
        if (s->inUse && s->owner == oh) s->cancelled = true;
    collectable_ = true;
}

RoutineScheduler::Owned* RoutineScheduler::OwnedBy(ObjectHandle owner) {
    if (owner.generation == 0) return nullptr;
    // Grows to at least 64 entries: index 3 gives 64, index 70 gives 71. Growing may move the
    // table, so the returned pointer is good only until the next call.
    if (owner.index >= owned_.size()) owned_.resize(std::max<size_t>(owner.index + 1, 64));
    return &owned_[owner.index];
}

void RoutineScheduler::Resume(RoutineState& s) {
    // Calls nest when a routine starts another, so the outer one is put back as current
    // afterwards.
    RoutineState* previous = current_;
    current_ = &s;
    // Cleared before resuming, since the coroutine records its next wait during the call.
    s.wait = RoutineWait::None;
    s.running = true;
    s.coroutine.resume();
    current_ = previous;
    // Routines end only while one runs: one that waited for it may have ended with it.
    if (s.finished) collectable_ = true;
}

bool RoutineScheduler::Ready(const RoutineState& s, bool endOfFramePass, const PassClock& clock) {
    const uint64_t frame = clock.frame;
    switch (s.wait) {
        case RoutineWait::EndOfFrame:
            return endOfFramePass && frame >= s.wakeFrame;
        case RoutineWait::Frames:
            return !endOfFramePass && frame >= s.wakeFrame;
        case RoutineWait::Seconds:
            return !endOfFramePass && frame >= s.wakeFrame && clock.time >= s.wakeTime;
        case RoutineWait::Realtime:
            return !endOfFramePass && frame >= s.wakeFrame && clock.unscaledTime >= s.wakeTime;
        // Neither is woken by a pass. A routine waiting for another is continued by FinalAwaiter,
        // or turned into a frame wait by Free.
        case RoutineWait::None:
        case RoutineWait::Routine:
            return false;
    }
    return false;
}

void RoutineScheduler::Pass(bool endOfFramePass) {
    // Routines started during this pass wait for the next one: walk only those present now.
    size_t count = states_.size();
    // The clock is read once, so all routines in a pass are judged against the same time.
    const PassClock clock{Time::frameCount(), Time::timeAsDouble(), Time::unscaledTimeAsDouble()};
    // The bits are read as the pass goes: a slot taken again ahead of it is visited, as before.
    for (size_t i = NextInUse(0); i < count; i = NextInUse(i + 1)) {
        RoutineState& s = *states_[i];
        if (!s.inUse || s.finished || s.cancelled || s.running) continue;
        // An empty handle is not alive either, so a routine started without an owner is cancelled
        // at the first pass that reaches it.
        if (!Object::IsAlive(s.owner)) {
            s.cancelled = true;
            collectable_ = true;
            continue;
        }
        if (Ready(s, endOfFramePass, clock)) Resume(s);
    }
    // Frames are freed only after the walk, when no slot of it is still being looked at.
    if (collectable_) Collect();
}

void RoutineScheduler::ResumeFramePass() {
    Pass(false);
}

void RoutineScheduler::ResumeEndOfFramePass() {
    Pass(true);
}

void RoutineScheduler::Collect() {
    // Cleared first, because the walk may set it again: for a routine still running, or through a
    // destructor that stops another as its frame goes.
    collectable_ = false;
    for (size_t i = NextInUse(0); i < states_.size(); i = NextInUse(i + 1)) {
        RoutineState& s = *states_[i];
        if (s.running) {
            collectable_ = true;  // it may end before the next collection
            continue;
        }
        if (s.finished || s.cancelled) Free(static_cast<uint32_t>(i));
    }
}

void RoutineScheduler::MarkInUse(uint32_t index, bool inUse) {
    // Slot 70 is bit 6 of word 1.
    size_t word = index / 64;
    if (word >= inUse_.size()) inUse_.resize(word + 1, 0);
    const uint64_t bit = uint64_t{1} << (index % 64);
    inUse_[word] = inUse ? inUse_[word] | bit : inUse_[word] & ~bit;
}

// Finds the first slot in use at or after `from`, or the state count if there is none, which ends
// the callers' loops. From 70, the mask drops bits 0 to 5 of word 1; if the rest is empty, whole
// words are skipped.
size_t RoutineScheduler::NextInUse(size_t from) const {
    size_t word = from / 64;
    if (word >= inUse_.size()) return states_.size();
    uint64_t bits = inUse_[word] & (~uint64_t{0} << (from % 64));
    while (bits == 0) {
        if (++word == inUse_.size()) return states_.size();
        bits = inUse_[word];
    }
    return std::min(word * 64 + static_cast<size_t>(std::countr_zero(bits)), states_.size());
}

void RoutineScheduler::Free(uint32_t index) {
    RoutineState& s = *states_[index];
    if (RoutineState* w = s.waiter) {
        // A stopped routine releases the routine that waits for it.
        if (w->inUse && w->wait == RoutineWait::Routine) {
            // Its wait can no longer end through FinalAwaiter, so it becomes a frame wait that the
            // next frame pass satisfies.
            w->wait = RoutineWait::Frames;
            w->wakeFrame = Time::frameCount();
        }
    }
    // Only a routine this one waits for can name it as its waiter.
    if (s.wait == RoutineWait::Routine) {
        // Drops the link to this state, which may soon belong to another routine that must not be
        // taken for the waiter.
        for (RoutineState* other : states_)
            if (other->waiter == &s) other->waiter = nullptr;
    }
    if (s.coroutine) s.coroutine.destroy();
    s.coroutine = {};
    s.inUse = false;
    MarkInUse(index, false);
    // Makes all handles to the ended routine stale. Zero is skipped because it marks an empty
    // handle.
    if (++s.generation == 0) s.generation = 1;
    if (s.owner.generation != 0 && s.owner.index < owned_.size()) {
        Owned& owned = owned_[s.owner.index];
        // If a newer object has taken over the owner's entry, the count is no longer this
        // routine's to lower.
        if (owned.generation == s.owner.generation && owned.count > 0) --owned.count;
    }
    free_.push_back(index);
}

// Counts routines that are waiting as well as those executing, and leaves out ended ones not yet
// collected.
size_t RoutineScheduler::RunningCount() const {
    size_t n = 0;
    for (const RoutineState* s : states_)
        if (s->inUse && !s->finished && !s->cancelled) ++n;
    return n;
}

}  // namespace engine
