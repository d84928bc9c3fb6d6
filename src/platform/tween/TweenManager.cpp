/*
 * Keeps tween records in chunks that do not move and drives them once per frame. Update sends a
 * plain mid-loop tween straight to its driver and the rest through Advance, which handles delay
 * and start, then Step, which handles loop ends. Finish only marks a record as ending; Compact
 * later drops it from the active list, and Release recycles its slot, driver memory and callbacks.
 * Tweens nested in a sequence are skipped by the pass and moved through SeekNested instead. A
 * generation per slot tells old handles from new ones.
 */
#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/EngineCore.h"
#include "platform/core/Log.h"
#include "platform/tween/SequenceDriver.h"
#include "platform/tween/TweenSystem.h"

// Spare driver memory is poisoned, so AddressSanitizer still sees a driver used after its end.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define SPARE_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define SPARE_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define SPARE_POISON(p, n) static_cast<void>(0)
#define SPARE_UNPOISON(p, n) static_cast<void>(0)
#endif

namespace engine::tween {
namespace {

// Starts at 1 because a default handle carries manager id 0 and must not match a manager.
uint32_t g_nextManagerId = 1;
constexpr size_t kPrefetchAhead = 16;

// Infinities fail here as well as NaN. StartRecord asks once, when the tween starts.
bool TimingIsFinite(const TweenRecord& r) {
    return std::isfinite(r.duration) && std::isfinite(r.delay) && std::isfinite(r.overshoot) &&
           std::isfinite(r.period);
}

}  // namespace

TweenManager::TweenManager() : id_(g_nextManagerId++) {
    // Shakes and punches draw their paths into these, so the first of them started in play
    // allocate nothing; more at once than this, or longer paths, grow the spares once.
    constexpr size_t kSparePaths = 32, kSparePathPoints = 64;
    sparePoints_.resize(kSparePaths);
    for (auto& points : sparePoints_) points.reserve(kSparePathPoints);
    // Leaves room for 64 lists, so handing lists back does not soon reallocate the outer vector.
    sparePoints_.reserve(2 * kSparePaths);
    // Likewise a few drivers' memory of the smaller pooled sizes, for tweens that do not fit
    // their record: pools grow only past what a busy scene has running at once.
    constexpr int kSpareDriversPerSize = 64;
    constexpr uint8_t kSeededSizes = 4;  // up to 256 bytes
    // Class n holds blocks of n * 64 bytes, so this seeds 64 blocks each of 64, 128, 192 and 256
    // bytes.
    for (uint8_t sizeClass = 1; sizeClass <= kSeededSizes; ++sizeClass)
        for (int i = 0; i < kSpareDriversPerSize; ++i)
            GiveBackDriverMemory(sizeClass, ::operator new(sizeClass* kDriverGrain));
}

TweenManager::~TweenManager() {
    // Has to come first: releasing the tweens puts their driver memory on the spare lists that the
    // loop below frees.
    Clear();
    for (SpareDriver*& spare : spareDrivers_)
        while (SpareDriver* memory = spare) {
            spare = memory->next;
            ::operator delete(memory);
        }
}

// Rounds up to whole grains of 64 bytes: 65 bytes give class 2, 2048 give class 32, and 2049 are
// too many for a pool. Classes count from 1, hence the `- 1` where the lists are indexed.
uint8_t TweenManager::DriverClassOf(size_t bytes) {
    const size_t grains = (bytes + kDriverGrain - 1) / kDriverGrain;
    return grains <= kDriverClasses ? static_cast<uint8_t>(grains) : kUnpooled;
}

void* TweenManager::TakeDriverMemory(uint8_t sizeClass, size_t bytes) {
    if (sizeClass == kUnpooled) return ::operator new(bytes);
    SpareDriver*& spare = spareDrivers_[sizeClass - 1];
    if (SpareDriver* memory = spare) {
        SPARE_UNPOISON(memory, sizeClass * kDriverGrain);
        spare = memory->next;
        return memory;
    }
    // Allocates the full size of the class, not just `bytes`, so that the block can later serve
    // any driver of that class.
    return ::operator new(sizeClass* kDriverGrain);
}

// The driver must already be destroyed, because the list link is written over its first bytes.
// Those bytes stay unpoisoned so that the list can be walked.
void TweenManager::GiveBackDriverMemory(uint8_t sizeClass, void* memory) {
    if (sizeClass == kUnpooled) {
        ::operator delete(memory);
        return;
    }
    auto* spare = static_cast<SpareDriver*>(memory);
    spare->next = spareDrivers_[sizeClass - 1];
    spareDrivers_[sizeClass - 1] = spare;
    SPARE_POISON(reinterpret_cast<char*>(spare) + sizeof(SpareDriver),
                 sizeClass * kDriverGrain - sizeof(SpareDriver));
}

std::vector<math::Vec3> TweenManager::TakePoints() {
    if (sparePoints_.empty()) return {};
    std::vector<math::Vec3> points = std::move(sparePoints_.back());
    sparePoints_.pop_back();
    // Drops the old points but keeps their capacity, which is the reason for reusing the list.
    points.clear();
    return points;
}

void TweenManager::GiveBackPoints(std::vector<math::Vec3>&& points) {
    if (points.capacity() > 0) sparePoints_.push_back(std::move(points));
}

TweenManager* TweenManager::Current() {
    EngineCore* engine = EngineCore::Current();
    return engine ? &engine->System<TweenSystem>().Manager() : nullptr;
}

uint32_t TweenManager::TakeSlot() {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        // A new chunk hands out its first slot at once and queues the others in reverse, so the
        // lowest is taken next. The second chunk, for example, returns 256 and queues 511 down to
        // 257.
        index = static_cast<uint32_t>(chunks_.size()) << kChunkBits;
        chunks_.push_back(std::make_unique<TweenRecord[]>(kChunkMask + 1));
        callbackChunks_.push_back(std::make_unique<TweenCallbacks[]>(kChunkMask + 1));
        for (uint32_t i = kChunkMask; i > 0; --i) free_.push_back(index + i);
    }
    TweenRecord& r = At(index);
    // The generation outlives the reset; if it started over, handles to earlier tweens in this
    // slot could match again.
    const uint32_t generation = r.generation;
    r = TweenRecord();
    r.generation = generation;
    r.index = index;
    return index;
}

// For a slot whose driver could not be made: it was never activated, so there is nothing else to
// undo.
void TweenManager::ReturnSlot(uint32_t index) {
    free_.push_back(index);
}

void TweenManager::Activate(uint32_t index, float duration, math::Ease ease) {
    TweenRecord& r = At(index);
    // From here on handles to the slot resolve. The active list can hold plain pointers because
    // chunks keep records in place.
    r.inUse = true;
    r.duration = duration;
    r.ease = ease;
    active_.push_back(&r);
}

Tween TweenManager::HandleOf(uint32_t index) {
    Tween handle;
    handle.manager_ = id_;
    handle.index_ = index;
    handle.generation_ = At(index).generation;
    return handle;
}

Sequence TweenManager::AddSequence() {
    const uint32_t index = TakeSlot();
    // The driver needs its own handle, so this is made early; it does not resolve until Activate
    // runs.
    const Sequence handle(HandleOf(index));
    std::unique_ptr<SequenceDriver> driver;
    if (!spareSequences_.empty()) {
        driver = std::move(spareSequences_.back());
        spareSequences_.pop_back();
        driver->Reset(handle, index);
    } else {
        try {
            driver = std::make_unique<SequenceDriver>(*this, handle, index);
        } catch (...) {
            ReturnSlot(index);
            throw;
        }
    }
    TweenRecord& r = At(index);
    r.driver = driver.release();
    r.sequence = true;
    Activate(index, 0, math::Ease::Linear);
    return handle;
}

// A target generation of 0 means that no target was set. The condition is called only when
// `watched` says there is one.
bool TweenManager::TargetGone(uint32_t index) {
    const TweenRecord& r = At(index);
    return (r.target.generation != 0 && !Object::IsAlive(r.target)) ||
           (r.watched && !CallbacksAt(index).aliveWhile());
}

// The chunk bound is checked before the record is touched. Records that are ending but not yet
// released are returned too, so callers test `ending` themselves.
TweenRecord* TweenManager::Resolve(const Tween& handle) {
    if (handle.manager_ != id_ || handle.generation_ == 0) return nullptr;
    if ((handle.index_ >> kChunkBits) >= chunks_.size()) return nullptr;
    TweenRecord& r = At(handle.index_);
    if (!r.inUse || r.generation != handle.generation_) return nullptr;
    return &r;
}

size_t TweenManager::Count() const {
    size_t count = 0;
    for (const TweenRecord* r : active_) {
        if (!r->ending) ++count;
    }
    return count;
}

inline void TweenManager::Seek(uint32_t index, int loop, float loopTime) {
    TweenRecord& r = At(index);
    r.loopIndex = loop;
    r.loopTime = loopTime;
    // Odd yoyo loops run from end to start: with a duration of 2, loop 1 at loopTime 0.5 is
    // evaluated at 1.5.
    const bool backwards = r.loopType == LoopType::Yoyo && (loop & 1) != 0;
    float eased;
    if (r.duration > 0) {
        const float local = backwards ? r.duration - loopTime : loopTime;
        eased = math::Evaluate(r.ease, local, r.duration, r.overshoot, r.period);
    } else {
        // A tween without length has no progress to divide, so it shows the end value, or the
        // start value on a backward loop.
        eased = math::Evaluate(r.ease, backwards ? 0.f : 1.f, 1.f, r.overshoot, r.period);
    }
    r.driver->Apply(r, eased);
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
    // A callback that calls Update during the pass would advance tweens twice, so the inner call
    // is ignored.
    if (updating_) return;
    updating_ = true;
    if (!(deltaTime >= 0)) deltaTime = 0;  // also not a number
    if (!(unscaledDeltaTime >= 0)) unscaledDeltaTime = 0;
    // Tweens added by callbacks during the pass wait for the next one.
    const size_t count = active_.size();
    for (size_t i = 0; i < count; ++i) {
        // Records lie a few hundred bytes apart: ask for those a few turns on before they are due.
        if (i + kPrefetchAhead < count) {
            const TweenRecord* ahead = active_[i + kPrefetchAhead];
            __builtin_prefetch(ahead);
        }
        // Refers to the record, not to the list entry, since a callback that adds tweens may
        // reallocate active_.
        TweenRecord& r = *active_[i];
        const float dt = r.unscaled ? unscaledDeltaTime : deltaTime;
        // Most tweens run inside their current loop; everything else takes the long way.
        const float t = r.loopTime + dt;
        // Alone, a tween watches no condition: only its target may be gone.
        if (t < r.duration && r.alone && (r.target.generation == 0 || Object::IsAlive(r.target))) {
            r.loopTime = t;
            const bool backwards = r.loopType == LoopType::Yoyo && (r.loopIndex & 1) != 0;
            const float local = backwards ? r.duration - t : t;
            // Inside the loop 0 <= local <= duration, so the progress is already within 0..1.
            r.driver->Apply(r, math::EvaluateProgress(r.ease, local / r.duration, r.duration,
                                                      r.overshoot, r.period));
        } else {
            Advance(r.index, dt);
        }
    }
    updating_ = false;
    Compact();
}

void TweenManager::Advance(uint32_t index, float dt) {
    TweenRecord& r = At(index);
    if (r.ending || r.nested) return;
    if (TargetGone(index)) {
        Finish(index, true);
        return;
    }
    if (r.delayElapsed < r.delay) {
        r.delayElapsed += dt;
        if (r.delayElapsed < r.delay) return;
        // Time beyond the delay counts towards the tween: with a delay of 0.5, 0.4 elapsed and a
        // step of 0.2, it starts 0.1 in.
        dt = r.delayElapsed - r.delay;
    }
    if (!r.started && !StartRecord(index)) {
        Reject(index);
        return;
    }
    Step(index, dt);
}

// Prepares the driver and checks values and times. On false the record is already marked as
// started, and the caller has to reject it.
bool TweenManager::StartRecord(uint32_t index) {
    TweenRecord& r = At(index);
    r.started = true;
    r.RefreshAlone();
    r.loopIndex = 0;
    r.loopTime = 0;
    const bool valuesFinite = r.driver->Start(r);
    return valuesFinite && TimingIsFinite(r);
}

void TweenManager::Step(uint32_t index, float dt) {
    TweenRecord& r = At(index);
    if (r.duration <= 0) {
        // Without length a tween ends at once; an endless one runs one loop per frame.
        if (r.loops >= 0) {
            CompleteRecord(index);
        } else {
            // `stepped` makes the first frame show loop 0 rather than 1; after that the loop
            // number grows by one per frame, which lets a yoyo alternate.
            const int loop = r.stepped ? r.loopIndex + 1 : 0;
            r.stepped = true;
            Seek(index, loop, 0);
        }
        return;
    }
    r.stepped = true;
    const float t = r.loopTime + dt;
    if (t < r.duration) {
        Seek(index, r.loopIndex, t);
        return;
    }
    if (r.loops >= 0 && r.loopIndex + 1 >= r.loops) {
        CompleteRecord(index);
        return;
    }
    // Finish this loop first, so a sequence runs what lies at its end.
    Seek(index, r.loopIndex, r.duration);
    // The driver may have run a callback that killed the tween.
    if (r.ending) return;
    const float over = t - r.duration;
    // A long frame may span several loops. With duration 1, loop 0, loopTime 0.75 and dt 2.5, t is
    // 3.25 and over is 2.25, so two loops are skipped and loop 3 goes on at 0.25; a tween of three
    // loops completes instead.
    const double skipped = std::floor(static_cast<double>(over) / r.duration);
    const double next = static_cast<double>(r.loopIndex) + 1 + skipped;
    // The limit is tested while `next` is still a double, because converting a value beyond int's
    // range is undefined.
    if ((r.loops >= 0 && next >= r.loops) || next > std::numeric_limits<int>::max()) {
        CompleteRecord(index);
        return;
    }
    // Rounding can push the remainder slightly outside the loop, hence the clamp.
    const float rest = std::clamp(static_cast<float>(over - skipped * r.duration), 0.f, r.duration);
    Seek(index, static_cast<int>(next), rest);
}

void TweenManager::CompleteRecord(uint32_t index) {
    TweenRecord& r = At(index);
    if (r.ending) return;
    if (!r.started && !StartRecord(index)) {
        Reject(index);
        return;
    }
    // Using the real last loop lets a yoyo of two loops finish on its start value, as loop 1 runs
    // backwards. An endless tween ends in its current loop.
    const int lastLoop = r.loops >= 0 ? std::max(0, r.loops - 1) : r.loopIndex;
    Seek(index, lastLoop, std::max(0.f, r.duration));
    if (r.ending) return;  // its own setter or a sequence callback ended it
    // Set before the callback, so that a Kill with `complete` from inside it does not complete the
    // tween again.
    r.completed = true;
    if (const auto& onComplete = CallbacksAt(index).onComplete) onComplete();
    Finish(index, false);
}

void TweenManager::Kill(const Tween& handle, bool complete) {
    TweenRecord* r = Resolve(handle);
    if (!r || r->ending) return;
    if (r->nested) {
        Log::Warning("A tween inside a sequence is driven by the sequence; kill the sequence");
        return;
    }
    if (complete && !r->completed) {
        r->delayElapsed = r->delay;
        CompleteRecord(handle.index_);
    } else {
        Finish(handle.index_, false);
    }
}

void TweenManager::Finish(uint32_t index, bool quiet) {
    TweenRecord& r = At(index);
    if (!r.inUse || r.ending) return;
    // Marked before the driver and onKill run, so that a Kill from either returns early and onKill
    // runs once. The record stays in the active list until Compact.
    r.ending = true;
    r.RefreshAlone();
    ++endedSinceCompact_;
    r.driver->End(quiet);
    if (quiet) return;
    if (const auto& onKill = CallbacksAt(index).onKill) onKill();
}

void TweenManager::Reject(uint32_t index) {
    Log::Warning("A tween was killed: one of its values or times is not a number");
    // Not quiet, so onKill still runs; onComplete does not.
    Finish(index, false);
}

bool TweenManager::Adopt(const Tween& handle, uint32_t& index, float& length) {
    TweenRecord* r = Resolve(handle);
    if (!r || r->ending) {
        Log::Warning("Only a live tween can be placed in a sequence");
        return false;
    }
    if (r->nested || r->started) {
        Log::Warning("A tween that already runs or sits in a sequence cannot be placed in one");
        return false;
    }
    if (r->loops < 0) {
        Log::Warning("An endless tween inside a sequence plays one loop");
        r->loops = 1;
    }
    r->nested = true;
    r->RefreshAlone();
    index = handle.index_;
    // The whole span in the sequence, with the delay counted once: delay 0.5, duration 2 and 3
    // loops give 6.5. Negative parts count as zero.
    length = std::max(0.f, r->delay) + std::max(0.f, r->duration) * static_cast<float>(r->loops);
    return true;
}

// Works out loop and position from the absolute time, so a sequence may move in either direction.
// With delay 0.5, duration 2 and 3 loops, time 5 gives t 4.5, which is loop 2 at 0.5.
NestedSeek TweenManager::SeekNested(uint32_t index, float time) {
    TweenRecord& r = At(index);
    if (r.ending || TargetGone(index)) return NestedSeek::TargetGone;
    if (time < r.delay) {
        // Moving back into the delay restores the start value; a tween that has not started has
        // changed nothing yet.
        if (r.started) Seek(index, 0, 0);
        return NestedSeek::Moved;
    }
    if (!r.started && !StartRecord(index)) return NestedSeek::Rejected;
    const int loops = std::max(1, r.loops);
    if (r.duration <= 0) {
        Seek(index, loops - 1, 0);
        return NestedSeek::Moved;
    }
    const float t = time - r.delay;
    if (t >= r.duration * static_cast<float>(loops)) {
        Seek(index, loops - 1, r.duration);
        return NestedSeek::Moved;
    }
    // The division may round up to the loop count, so the result is held to the last loop.
    const int loop = std::min(static_cast<int>(t / r.duration), loops - 1);
    Seek(index, loop, t - static_cast<float>(loop) * r.duration);
    return NestedSeek::Moved;
}

SequenceDriver* TweenManager::Filling(const Tween& handle) {
    TweenRecord* r = Resolve(handle);
    if (!r || r->ending) return nullptr;
    auto* sequence = dynamic_cast<SequenceDriver*>(r->driver);
    // An ordinary tween gives null without a warning, as does a dead handle above.
    if (!sequence) return nullptr;
    if (r->nested || sequence->Started()) {
        Log::Warning("A sequence cannot change once it runs or sits in another sequence");
        return nullptr;
    }
    return sequence;
}

void TweenManager::RewindNested(uint32_t index) {
    TweenRecord& r = At(index);
    if (!r.started || r.ending || TargetGone(index)) return;
    Seek(index, 0, 0);
}

// Runs the callback without finishing the tween, which stays alive for its sequence.
void TweenManager::RunNestedComplete(uint32_t index) {
    TweenRecord& r = At(index);
    if (r.ending) return;
    if (const auto& onComplete = CallbacksAt(index).onComplete) onComplete();
}

void TweenManager::Release(uint32_t index) {
    TweenRecord& r = At(index);
    r.inUse = false;
    if (r.driverInline) {
        r.driver->~TweenDriver();
    } else if (r.sequence) {
        // Emptied as destroying it would, its timeline's memory kept for the next sequence.
        auto* sequence = static_cast<SequenceDriver*>(r.driver);
        sequence->Reset({}, 0);
        spareSequences_.emplace_back(sequence);
    } else {
        // Gives the address of the whole object, the one the memory was taken at, even if the
        // TweenDriver part lies elsewhere in it. It has to be asked before the destructor runs.
        void* memory = dynamic_cast<void*>(r.driver);
        r.driver->~TweenDriver();
        GiveBackDriverMemory(r.driverClass, memory);
    }
    r.driver = nullptr;
    r.driverInline = false;
    r.sequence = false;
    r.driverClass = 0;
    r.target = {};
    CallbacksAt(index) = {};
    // Makes handles to the ended tween stale; 0 is skipped on wrap-around because it means no
    // tween.
    if (++r.generation == 0) r.generation = 1;
    // Freed last, so that code run by the destructors above cannot be given this slot while it is
    // being emptied.
    free_.push_back(index);
}

void TweenManager::Compact() {
    // Releasing a driver may lead back here through Clear; the inner call leaves the work to a
    // later one.
    if (endedSinceCompact_ == 0 || compacting_) return;
    compacting_ = true;
    // Reset before releasing, so that tweens ended by a driver's destructor are counted for the
    // next Compact.
    endedSinceCompact_ = 0;
    std::vector<uint32_t>& ended = releasing_;
    ended.clear();
    auto keep = active_.begin();
    for (TweenRecord* r : active_) {
        if (r->ending) {
            ended.push_back(r->index);
        } else {
            *keep++ = r;
        }
    }
    active_.erase(keep, active_.end());
    // Released after the list is consistent: a driver's destructor may end other tweens.
    for (uint32_t index : ended) Release(index);
    compacting_ = false;
}

int TweenManager::KillTweensOf(const Object* target, bool complete) {
    if (!target) return 0;
    const ObjectHandle handle = target->Handle();
    int killed = 0;
    // Completing may add tweens; those made by callbacks are not looked at.
    const size_t count = active_.size();
    for (size_t i = 0; i < count; ++i) {
        const TweenRecord& r = *active_[i];
        // Nested tweens are skipped because Kill would refuse them with a warning.
        if (r.ending || r.nested || r.target != handle) continue;
        Kill(HandleOf(r.index), complete);
        ++killed;
    }
    return killed;
}

void TweenManager::Clear() {
    for (TweenRecord* record : active_) {
        TweenRecord& r = *record;
        if (!r.ending) {
            // Set directly rather than through Finish, so neither the driver's End nor a callback
            // runs.
            r.ending = true;
            r.RefreshAlone();
            ++endedSinceCompact_;
        }
    }
    // During a pass the active list must not shrink under the loop; Update compacts when it is
    // done.
    if (!updating_) Compact();
}

}  // namespace engine::tween
