/*
 * Builds timelines through a light handle: a sequence call finds the current tween manager, asks
 * it for the driver behind the handle, and changes that driver's timeline. When either lookup
 * fails the timeline is left alone, and the builder methods still return the same handle so that
 * chains keep going. Tweens are first handed over to the sequence and then placed, while callbacks
 * and intervals go straight to the driver.
 */
#include "platform/tween/Sequence.h"

#include "platform/core/Log.h"
#include "platform/tween/SequenceDriver.h"
#include "platform/tween/TweenManager.h"

namespace engine::tween {
namespace {

struct Filling {
    TweenManager* manager = nullptr;
    SequenceDriver* sequence = nullptr;
};

Filling Fill(const Sequence& handle) {
    TweenManager* manager = TweenManager::Current();
    if (!manager) return {};
    return {manager, manager->Filling(handle)};
}

// Takes `tween` into the sequence and places it at the time `where` picks.
template <class Where>
void Place(const Sequence& self, Tween tween, Where where) {
    auto [manager, sequence] = Fill(self);
    if (!sequence) return;
    if (tween == self) {
        Log::Warning("A sequence cannot contain itself");
        return;
    }
    uint32_t index;
    float length;
    // Adopt supplies the nested tween's index and length, which are used only when it succeeds.
    // `where` then sees the timeline as it is before this tween: with 2 seconds in it, Append
    // places at 2.
    if (manager->Adopt(tween, index, length)) sequence->PlaceTween(where(*sequence), index, length);
}

}  // namespace

Sequence NewSequence() {
    TweenManager* manager = TweenManager::Current();
    if (!manager) {
        Log::Error("No tween manager is running; the sequence is not made");
        return {};
    }
    return manager->AddSequence();
}

Sequence Sequence::Append(Tween tween) const {
    Place(*this, tween, [](const SequenceDriver& s) { return s.Duration(); });
    return *this;
}

Sequence Sequence::Join(Tween tween) const {
    Place(*this, tween, [](const SequenceDriver& s) { return s.LastStart(); });
    return *this;
}

Sequence Sequence::AppendInterval(float seconds) const {
    if (SequenceDriver* sequence = Fill(*this).sequence) sequence->AddInterval(seconds);
    return *this;
}

Sequence Sequence::AppendCallback(TweenCallback<void()> action) const {
    if (SequenceDriver* sequence = Fill(*this).sequence) {
        sequence->PlaceCallback(sequence->Duration(), std::move(action));
    }
    return *this;
}

Sequence Sequence::InsertCallback(float time, TweenCallback<void()> action) const {
    if (SequenceDriver* sequence = Fill(*this).sequence) {
        sequence->PlaceCallback(time, std::move(action));
    }
    return *this;
}

}  // namespace engine::tween
