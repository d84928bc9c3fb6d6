/*
 * Plays a timeline by moving a clock over it: Apply turns the eased share into seconds and sweeps
 * from the last time to the new one, forwards or backwards, running the callbacks crossed and
 * seeking the nested tweens. The timeline must be filled before Start, since the sweeps hold
 * references into the item list. A callback can end the sequence halfway, so the sweeps check that
 * it still lives and stop when it does not.
 */
#include "platform/tween/SequenceDriver.h"

#include <algorithm>
#include <cmath>

#include "platform/tween/TweenManager.h"

namespace engine::tween {

void SequenceDriver::Reset(Tween self, uint32_t index) {
    self_ = self;
    index_ = index;
    items_.clear();
    duration_ = 0;
    lastStart_ = 0;
    time_ = -1;
    loop_ = -1;
    started_ = false;
}

void SequenceDriver::Grow(float end) {
    duration_ = std::max(duration_, end);
    // The record carries the length too, so that a parent sequence can place this one.
    if (TweenRecord* r = manager_.Resolve(self_)) r->duration = duration_;
}

void SequenceDriver::PlaceTween(float time, uint32_t tween, float length) {
    Item item;
    // A negative or NaN time becomes 0, as std::max keeps its first argument when the comparison
    // fails.
    item.start = std::max(0.f, time);
    item.length = length;
    item.tween = tween;
    item.isTween = true;
    lastStart_ = item.start;
    Grow(item.start + length);
    items_.push_back(std::move(item));
}

void SequenceDriver::PlaceCallback(float time, TweenCallback<void()> action) {
    Item item;
    item.start = std::max(0.f, time);
    item.callback = std::move(action);
    // lastStart_ is left alone here, so a Join after a callback starts with the tween placed last.
    Grow(item.start);
    items_.push_back(std::move(item));
}

void SequenceDriver::AddInterval(float seconds) {
    // Negative seconds change nothing, because Grow never shortens the timeline.
    Grow(duration_ + seconds);
}

bool SequenceDriver::Start(TweenRecord& self) {
    started_ = true;
    self.duration = duration_;
    return std::isfinite(duration_);
}

void SequenceDriver::Apply(TweenRecord& self, float eased) {
    const float t = std::clamp(eased * duration_, 0.f, duration_);
    if (self.loopIndex != loop_) {
        // A restarted loop puts everything back first; a yoyo simply turns around.
        if (loop_ >= 0 && self.loopType != LoopType::Yoyo) Rewind();
        loop_ = self.loopIndex;
    }
    // time_ starts at -1, so the first sweep also catches callbacks at 0. A restart sets it to -1
    // again; without that, going from 2 to 0.1 would play backwards.
    const bool alive = t >= time_ ? Forward(time_, t) : Backward(time_, t);
    if (alive) time_ = t;
}

bool SequenceDriver::Forward(float from, float to) {
    // Items never change once the sequence runs, so references into the list stay valid.
    for (Item& item : items_) {
        if (!item.isTween) {
            // Half open, so a callback at 1 runs in the sweep from 0.5 to 1 and not again from 1
            // to 1.5.
            if (from < item.start && item.start <= to) {
                if (item.callback) item.callback();
                if (!Alive()) return false;
            }
            continue;
        }
        if (to < item.start && item.reached < 0) continue;
        if (!SeekItem(item, to - item.start, true)) return false;
    }
    return true;
}

bool SequenceDriver::Backward(float from, float to) {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        Item& item = *it;
        if (!item.isTween) {
            if (to <= item.start && item.start < from) {
                if (item.callback) item.callback();
                if (!Alive()) return false;
            }
            continue;
        }
        if (item.reached < 0) continue;
        if (!SeekItem(item, to - item.start, false)) return false;
    }
    return true;
}

bool SequenceDriver::SeekItem(Item& item, float time, bool forward) {
    // A nested tween of 0.5 seconds sought at 0.8 stops at 0.5, so a long frame still lands on its
    // end. A tween of no length also arrives, since reached starts at -1.
    const float local = std::clamp(time, 0.f, item.length);
    if (local == item.reached) return true;
    const bool arrives = forward && local >= item.length && item.reached < item.length;
    switch (manager_.SeekNested(item.tween, local)) {
        case NestedSeek::Moved:
            break;
        case NestedSeek::TargetGone:
            manager_.Finish(index_, true);
            return false;
        case NestedSeek::Rejected:
            manager_.Reject(index_);
            return false;
    }
    item.reached = local;
    if (!Alive()) return false;
    if (arrives) manager_.RunNestedComplete(item.tween);
    return Alive();
}

void SequenceDriver::Rewind() {
    // Last placed first, so where tweens share a value the earliest one is put back last.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        if (it->isTween && it->reached >= 0) manager_.RewindNested(it->tween);
        it->reached = -1;
    }
    time_ = -1;
}

bool SequenceDriver::Alive() const {
    const TweenRecord* r = manager_.Resolve(self_);
    return r && !r->ending;
}

void SequenceDriver::End(bool quiet) {
    for (const Item& item : items_) {
        if (item.isTween) manager_.Finish(item.tween, quiet);
    }
}

}  // namespace engine::tween
