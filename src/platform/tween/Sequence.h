#pragma once

#include <functional>

#include "platform/tween/Tween.h"

namespace engine::tween {

/// A timeline of tweens and callbacks that plays as one tween. A tween placed in a sequence
/// belongs to it from then on: the sequence drives it, and calls on its own handle do nothing.
/// The timeline is fixed once the sequence starts. When its callbacks reach into an object, give
/// the sequence that object with SetTarget. Incremental loops of a sequence play as restarts.
class Sequence : public Tween {
public:
    Sequence() = default;

    /// Places `tween` after everything already in the sequence has ended.
    Sequence Append(Tween tween) const;
    /// Places `tween` to start together with the item placed last.
    Sequence Join(Tween tween) const;
    /// Adds `seconds` of nothing at the end.
    Sequence AppendInterval(float seconds) const;
    /// Runs `action` when the sequence reaches its current end.
    Sequence AppendCallback(TweenCallback<void()> action) const;
    /// Runs `action` when the sequence reaches `time`.
    Sequence InsertCallback(float time, TweenCallback<void()> action) const;

private:
    friend class TweenManager;
    explicit Sequence(Tween handle) : Tween(handle) {}
};

/// An empty sequence in the current tween manager; it starts with the next frame's update.
Sequence NewSequence();

}  // namespace engine::tween
