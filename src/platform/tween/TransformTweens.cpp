/*
 * Turns movements of a transform into value tweens: a function here supplies a getter and a setter
 * that go through a pointer to the transform, plus the end value or shake settings, and leaves the
 * stepping to To, Shake or Punch. The result gets the transform as its target, because the lambdas
 * must not run once it is destroyed. World and local variants differ only in the accessors they
 * use. Shakes and punches work on local values.
 */
#include "platform/tween/TransformTweens.h"

#include "platform/core/Transform.h"
#include "platform/tween/Shake.h"
#include "platform/tween/ValueTween.h"

namespace engine::tween {
namespace {

using math::Quat;
using math::Vec3;

// The transform stays reachable through the raw pointer only while it lives: the tween's target
// check runs before every step.
Tween Targeted(Tween t, Transform& transform) {
    return t.SetTarget(&transform);
}

Tween WorldPosition(Transform& tr, Vec3 end, float duration, bool snapping) {
    // The lambdas outlive this call, so they hold a copy of the pointer and nothing from the
    // stack.
    Transform* p = &tr;
    return Targeted(
        To([p] { return p->position(); }, [p](Vec3 v) { p->SetPosition(v); }, end, duration)
            .SetSnapping(snapping),
        tr);
}

Tween LocalPosition(Transform& tr, Vec3 end, float duration, bool snapping) {
    Transform* p = &tr;
    return Targeted(To([p] { return p->localPosition(); }, [p](Vec3 v) { p->SetLocalPosition(v); },
                       end, duration)
                        .SetSnapping(snapping),
                    tr);
}

// One axis of the world (or local) position; the other two are read fresh at every step.
Tween Axis(Transform& tr, int axis, bool local, float end, float duration, bool snapping) {
    Transform* p = &tr;
    auto read = [p, local] { return local ? p->localPosition() : p->position(); };
    auto get = [read, axis] {
        const Vec3 v = read();
        return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
    };
    auto set = [p, read, axis, local](float x) {
        // Read just before writing, so MoveX and MoveY can run together on one transform; a vector
        // kept from the start would undo the other tween's steps.
        Vec3 v = read();
        (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = x;
        if (local) {
            p->SetLocalPosition(v);
        } else {
            p->SetPosition(v);
        }
    };
    return Targeted(To(get, set, end, duration).SetSnapping(snapping), tr);
}

Tween Rotation(Transform& tr, bool local, Vec3 end, float duration, RotateMode mode) {
    Transform* p = &tr;
    // Euler angles of 0 and 360 give the same rotation, so this way makes no whole turns. The
    // calls pick the Quat overloads, which set the target themselves and do not come back here.
    if (mode == RotateMode::Shortest) {
        if (local) return LocalRotate(tr, Quat::Euler(end), duration);
        return Rotate(tr, Quat::Euler(end), duration);
    }
    // Through the angles themselves: each step builds the rotation from the tweened angles.
    auto get = [p, local] {
        // The start angles come from the current rotation. If they read 350 with an end of 10, the
        // angles run back through 340 degrees, where the shortest way is 20.
        return local ? p->localRotation().EulerAngles() : p->rotation().EulerAngles();
    };
    auto set = [p, local](Vec3 degrees) {
        if (local) {
            p->SetLocalRotation(Quat::Euler(degrees));
        } else {
            p->SetRotation(Quat::Euler(degrees));
        }
    };
    return Targeted(To(get, set, end, duration), tr);
}

}  // namespace

Tween Move(Transform& t, Vec3 end, float duration, bool snapping) {
    return WorldPosition(t, end, duration, snapping);
}
// The axis number 0, 1 or 2 stands for x, y or z, and the flag after it picks local over world.
Tween MoveX(Transform& t, float end, float duration, bool snapping) {
    return Axis(t, 0, false, end, duration, snapping);
}
Tween MoveY(Transform& t, float end, float duration, bool snapping) {
    return Axis(t, 1, false, end, duration, snapping);
}
Tween MoveZ(Transform& t, float end, float duration, bool snapping) {
    return Axis(t, 2, false, end, duration, snapping);
}
Tween LocalMove(Transform& t, Vec3 end, float duration, bool snapping) {
    return LocalPosition(t, end, duration, snapping);
}
Tween LocalMoveX(Transform& t, float end, float duration, bool snapping) {
    return Axis(t, 0, true, end, duration, snapping);
}
Tween LocalMoveY(Transform& t, float end, float duration, bool snapping) {
    return Axis(t, 1, true, end, duration, snapping);
}
Tween LocalMoveZ(Transform& t, float end, float duration, bool snapping) {
    return Axis(t, 2, true, end, duration, snapping);
}

Tween Scale(Transform& t, Vec3 end, float duration) {
    Transform* p = &t;
    return Targeted(
        To([p] { return p->localScale(); }, [p](Vec3 v) { p->SetLocalScale(v); }, end, duration),
        t);
}
Tween Scale(Transform& t, float end, float duration) {
    // The braces build a Vec3, which selects the overload above.
    return Scale(t, {end, end, end}, duration);
}

Tween Rotate(Transform& t, Vec3 end, float duration, RotateMode mode) {
    return Rotation(t, false, end, duration, mode);
}
// Takes no RotateMode: a quaternion holds an end rotation but not how many turns lead there.
Tween Rotate(Transform& t, Quat end, float duration) {
    Transform* p = &t;
    return Targeted(
        To([p] { return p->rotation(); }, [p](Quat q) { p->SetRotation(q); }, end, duration), t);
}
Tween LocalRotate(Transform& t, Vec3 end, float duration, RotateMode mode) {
    return Rotation(t, true, end, duration, mode);
}
Tween LocalRotate(Transform& t, Quat end, float duration) {
    Transform* p = &t;
    return Targeted(To([p] { return p->localRotation(); }, [p](Quat q) { p->SetLocalRotation(q); },
                       end, duration),
                    t);
}

Tween ShakePosition(Transform& t, float duration, Vec3 strength, int vibrato, float randomness,
                    bool snapping, bool fadeOut) {
    Transform* p = &t;
    // Steps write the local position read at the start plus an offset. The shake therefore rides
    // along with a moving parent, but another tween of the same local position would compete with
    // it.
    return Targeted(
        Shake([p] { return p->localPosition(); }, [p](Vec3 v) { p->SetLocalPosition(v); }, duration,
              strength, vibrato, randomness, snapping, fadeOut),
        t);
}
Tween ShakePosition(Transform& t, float duration, float strength, int vibrato, float randomness,
                    bool snapping, bool fadeOut) {
    // Equal strength on three axes still moves in random directions, since the strengths scale one
    // random unit vector.
    return ShakePosition(t, duration, {strength, strength, strength}, vibrato, randomness, snapping,
                         fadeOut);
}

Tween ShakeRotation(Transform& t, float duration, Vec3 strength, int vibrato, float randomness,
                    bool fadeOut) {
    Transform* p = &t;
    // The callback arguments select the ShakeRotation declared in Shake.h, so this does not call
    // itself.
    return Targeted(
        ShakeRotation([p] { return p->localRotation(); }, [p](Quat q) { p->SetLocalRotation(q); },
                      duration, strength, vibrato, randomness, fadeOut),
        t);
}
Tween ShakeRotation(Transform& t, float duration, float strength, int vibrato, float randomness,
                    bool fadeOut) {
    return ShakeRotation(t, duration, {strength, strength, strength}, vibrato, randomness, fadeOut);
}

Tween PunchPosition(Transform& t, Vec3 punch, float duration, int vibrato, float elasticity,
                    bool snapping) {
    Transform* p = &t;
    return Targeted(
        Punch([p] { return p->localPosition(); }, [p](Vec3 v) { p->SetLocalPosition(v); }, punch,
              duration, vibrato, elasticity, snapping),
        t);
}

Tween PunchScale(Transform& t, Vec3 punch, float duration, int vibrato, float elasticity) {
    Transform* p = &t;
    // The punch is added to the scale, not multiplied: from 1 with a punch of 0.2 for 0.5 seconds,
    // the defaults pass through 1.2, 0.84, 1.12, 0.92 and 1.04, then return to 1.
    return Targeted(Punch([p] { return p->localScale(); }, [p](Vec3 v) { p->SetLocalScale(v); },
                          punch, duration, vibrato, elasticity),
                    t);
}

Tween PunchRotation(Transform& t, Vec3 punch, float duration, int vibrato, float elasticity) {
    Transform* p = &t;
    // The callbacks again select the overload from Shake.h. The angles in `punch` turn the local
    // rotation read at the start, so successive swings do not add up.
    return Targeted(
        PunchRotation([p] { return p->localRotation(); }, [p](Quat q) { p->SetLocalRotation(q); },
                      punch, duration, vibrato, elasticity),
        t);
}

}  // namespace engine::tween
