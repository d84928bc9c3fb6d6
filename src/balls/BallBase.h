#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/serialize/ReflectFwd.h"

/// Base of every ball kind: the thing gimmicks and the character look for on the other party of
/// a contact. It returns to its start when it strays too far, and when it has come to rest
/// anywhere out of the cannon, dropping from there back into the cannon at once, so that the
/// player does not wait for it; it has a duplication cooldown.
class BallBase : public engine::Component {
public:
    math::Vec3 beLookedAtOffset;
    float positionResetThreshold = 10;
    float allowDuplicateInterval = 1;
    float allowDuplicateTimer = 0;
    bool IsAllowDuplicate = true;
    bool IsQueued = false;
    /// Out of the cannon, a ball that stays within restingDistance of one place for
    /// restingReturnDelay seconds is at rest (lying still, or rocking on something that sways).
    /// The place is wherever the ball was at any moment of that time, not only where it first
    /// slowed down, so a ball jiggling about a spot is caught however its jiggle began.
    float restingDistance = 0.25f;
    float restingReturnDelay = 0.5f;
    /// A ball sent back on coming to rest starts its drop into the cannon this fast.
    float returnDropSpeed = 6;

    virtual void ManualStart();
    virtual void ManualUpdate();
    virtual void ManualFixedUpdate() {}
    /// Pushes the ball in the x/y plane; releases a ball the cannon holds still.
    virtual void AddForce(math::Vec3 force, engine::ForceMode2D mode);

    engine::Rigidbody2D* RB2D() const { return rigidbody2D.get(); }
    math::Vec3 InitialPosition() const { return initialPosition; }
    /// Back to the start position, at rest; rotation and the other states stay.
    void ResetPosition();
    void DisallowDuplicateTemporary() { IsAllowDuplicate = false; }
    /// Seconds the ball has been at rest in play (the longest recent stay within
    /// restingDistance of where it was when the stay began).
    float RestingFor() const { return restingFor_; }
    /// Told by scenery the ball touches, every physics step of the contact: a ball that has
    /// rolled or rested on it for longer than `limit` seconds without a break is out of play
    /// and drops back into the cannon.
    void TouchingScenery(float limit);
    /// The contact with that scenery has ended.
    void LeftScenery() { sceneryContact_ = 0; }

    static void Reflect(engine::Reflector<BallBase>& r);

protected:
    engine::Ref<engine::Rigidbody2D> rigidbody2D;
    math::Vec3 initialPosition;

private:
    void ReturnWhenResting();
    /// Back to its start, already falling into the cannon.
    void ReturnToCannon();

    /// Where the ball was a moment ago, and when on the ball's own clock.
    struct Sample {
        float time;
        math::Vec3 at;
        /// Every later sample so far lies within restingDistance of this one.
        bool keptNear;
        /// The box around this sample and all later ones.
        math::Vec3 low, high;
    };
    void AddSample(math::Vec3 at);
    /// Seconds since the oldest recent sample from which every later one stays in reach.
    float LongestStay();
    /// Whether every sample from `from` on lies within restingDistance of the middle of their box.
    bool StaysNearMiddle(std::vector<Sample>::const_iterator from) const;
    /// Whether every sample from `from` on lies within restingDistance of `place`.
    bool StaysNear(std::vector<Sample>::const_iterator from, math::Vec3 place) const;

    float restingFor_ = 0;
    float clock_ = 0;
    // The last restingReturnDelay seconds of positions, and one more; a vector, so that once it
    // has grown to a wait's worth the samples come and go without allocating.
    std::vector<Sample> recent_;
    // The restingDistance the samples' keptNear flags were worked out for.
    float keptNearDistance_ = 0;
    float sceneryContact_ = 0;
};

/// The one concrete ball kind.
class Ball_Normal : public BallBase {};
