#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "math/Vec3.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenRecord.h"

namespace engine::tween {

class SequenceDriver;

/// How moving a nested tween went.
enum class NestedSeek : uint8_t { Moved, TargetGone, Rejected };

/// Owns every tween and advances them once per frame. New tweens go to the current manager: the
/// running engine's, or without an engine the one made last (tests, tools, benchmarks). Tween
/// handles belong to the manager that made them.
class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    /// The current engine's manager, where new tweens go; null when no engine runs.
    static TweenManager* Current();

    /// Advances every tween by one frame. Tweens made during the pass first move in the next one.
    void Update(float deltaTime, float unscaledDeltaTime);

    /// A new tween over `duration` seconds driven by a driver of type D made from `args`.
    template <class D, class... Args>
    Tween Emplace(float duration, math::Ease ease, Args&&... args);
    Sequence AddSequence();

    /// Kills every tween whose target is `target` (see Tween::SetTarget); returns how many.
    int KillTweensOf(const Object* target, bool complete);
    /// Ends every tween without running callbacks (scene teardown).
    void Clear();
    /// Tweens that exist, nested ones included.
    size_t Count() const;

    // Used by the handles and the drivers.
    TweenRecord* Resolve(const Tween& handle);
    void Kill(const Tween& handle, bool complete);
    /// Moves a nested tween to `time` seconds from its start within its sequence (its own delay
    /// and loops included).
    NestedSeek SeekNested(uint32_t index, float time);
    /// Puts a nested tween back at its start value, if it ever left it.
    void RewindNested(uint32_t index);
    void RunNestedComplete(uint32_t index);
    /// Makes `handle` a nested tween and returns its index and its length in its sequence.
    bool Adopt(const Tween& handle, uint32_t& index, float& length);
    /// Ends a tween from inside: `quiet` skips the callbacks (its target is gone).
    void Finish(uint32_t index, bool quiet);
    /// Kills a tween whose values are not numbers, with a warning.
    void Reject(uint32_t index);
    TweenRecord& At(uint32_t index) { return chunks_[index >> kChunkBits][index & kChunkMask]; }
    TweenCallbacks& CallbacksAt(uint32_t index) {
        return callbackChunks_[index >> kChunkBits][index & kChunkMask];
    }
    /// The object or the condition the tween watches is gone.
    bool TargetGone(uint32_t index);
    Tween HandleOf(uint32_t index);
    /// The sequence behind `handle` while it can still be filled; warns otherwise.
    SequenceDriver* Filling(const Tween& handle);
    /// A list for a shake's or punch's points, with the memory of one that ended, and back.
    std::vector<math::Vec3> TakePoints();
    void GiveBackPoints(std::vector<math::Vec3>&& points);

private:
    static constexpr uint32_t kChunkBits = 8;
    static constexpr uint32_t kChunkMask = (1u << kChunkBits) - 1;

    uint32_t TakeSlot();
    template <class D, class... Args>
    void MakeDriver(uint32_t index, Args&&... args);
    // Memory for drivers too big for their record: kept by size class once their tween ends,
    // so that tweens made in play reuse it. Class kUnpooled is the heap's, for the largest.
    static constexpr size_t kDriverGrain = 64;
    static constexpr uint8_t kDriverClasses = 32;
    static constexpr uint8_t kUnpooled = 255;
    static uint8_t DriverClassOf(size_t bytes);
    void* TakeDriverMemory(uint8_t sizeClass, size_t bytes);
    void GiveBackDriverMemory(uint8_t sizeClass, void* memory);
    void Activate(uint32_t index, float duration, math::Ease ease);
    void ReturnSlot(uint32_t index);
    void Advance(uint32_t index, float dt);
    void Step(uint32_t index, float dt);
    bool StartRecord(uint32_t index);
    void Seek(uint32_t index, int loop, float loopTime);
    void CompleteRecord(uint32_t index);
    void Release(uint32_t index);
    void Compact();

    uint32_t id_;
    // Fixed-size chunks keep records in place while callbacks add tweens during a pass.
    std::vector<std::unique_ptr<TweenRecord[]>> chunks_;
    std::vector<std::unique_ptr<TweenCallbacks[]>> callbackChunks_;  // same indices
    struct SpareDriver {
        SpareDriver* next;
    };
    std::array<SpareDriver*, kDriverClasses> spareDrivers_{};
    std::vector<std::unique_ptr<SequenceDriver>> spareSequences_;
    std::vector<std::vector<math::Vec3>> sparePoints_;
    std::vector<TweenRecord*> active_;  // in the order they were made
    std::vector<uint32_t> free_;
    std::vector<uint32_t> releasing_;
    uint32_t endedSinceCompact_ = 0;
    bool updating_ = false;
    bool compacting_ = false;
};

template <class D, class... Args>
Tween TweenManager::Emplace(float duration, math::Ease ease, Args&&... args) {
    const uint32_t index = TakeSlot();
    MakeDriver<D>(index, std::forward<Args>(args)...);
    Activate(index, duration, ease);
    return HandleOf(index);
}

template <class D, class... Args>
void TweenManager::MakeDriver(uint32_t index, Args&&... args) {
    TweenRecord& r = At(index);
    static_assert(alignof(D) <= 16, "drivers are placed at 16-byte boundaries");
    if constexpr (sizeof(D) <= TweenRecord::kInlineDriverSize) {
        try {
            r.driver = new (r.inlineDriver) D(std::forward<Args>(args)...);
        } catch (...) {
            ReturnSlot(index);
            throw;
        }
        r.driverInline = true;
        return;
    }
    const uint8_t sizeClass = DriverClassOf(sizeof(D));
    void* memory = TakeDriverMemory(sizeClass, sizeof(D));
    try {
        r.driver = new (memory) D(std::forward<Args>(args)...);
    } catch (...) {
        GiveBackDriverMemory(sizeClass, memory);
        ReturnSlot(index);
        throw;
    }
    r.driverClass = sizeClass;
}

}  // namespace engine::tween
