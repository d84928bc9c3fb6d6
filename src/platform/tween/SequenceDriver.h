#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/tween/Sequence.h"
#include "platform/tween/TweenRecord.h"

namespace engine::tween {

class TweenManager;

/// Plays a timeline of nested tweens and callbacks as the value of one tween.
class SequenceDriver final : public TweenDriver {
public:
    SequenceDriver(TweenManager& manager, Tween self, uint32_t index)
        : manager_(manager), self_(self), index_(index) {}

    /// Empties the timeline to serve the sequence `self` (or none), keeping the list's memory.
    void Reset(Tween self, uint32_t index);
    bool Started() const { return started_; }
    // The timeline is filled before the sequence starts.
    void PlaceTween(float time, uint32_t tween, float length);
    void PlaceCallback(float time, TweenCallback<void()> action);
    void AddInterval(float seconds);
    float Duration() const { return duration_; }
    /// Where the item placed last begins (a join starts there).
    float LastStart() const { return lastStart_; }

    bool Start(TweenRecord& self) override;
    void Apply(TweenRecord& self, float eased) override;
    void End(bool quiet) override;

private:
    struct Item {
        float start = 0;
        float length = 0;
        uint32_t tween = 0;
        bool isTween = false;
        float reached = -1;  // the nested tween's last local time; below 0: not touched this loop
        TweenCallback<void()> callback;
    };

    bool Forward(float from, float to);
    bool Backward(float from, float to);
    void Rewind();
    bool Alive() const;
    bool SeekItem(Item& item, float time, bool forward);
    void Grow(float end);

    TweenManager& manager_;
    Tween self_;
    uint32_t index_;
    std::vector<Item> items_;
    float duration_ = 0;
    float lastStart_ = 0;
    float time_ = -1;  // below 0: before the start of the loop
    int loop_ = -1;
    bool started_ = false;
};

}  // namespace engine::tween
