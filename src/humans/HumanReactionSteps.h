#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "humans/HumanBase.h"
#include "math/Vec3.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/tween/Tween.h"

/// The building blocks of the characters' reactions. Each takes what it works on and does
/// nothing where that is absent.
namespace HumanSteps {

/// Swells the head to `factor` times its resting scale in a quick flash.
engine::tween::Tween SwellHead(engine::Transform* head, math::Vec3 restingScale, float factor);
/// Brings the head back to its resting scale, evenly over `duration` seconds.
engine::tween::Tween SwellHeadBack(engine::Transform* head, math::Vec3 restingScale,
                                   float duration);
/// Shakes the head's local rotation by up to `strength` degrees, `vibrato` turns a second, at
/// full strength to the end.
engine::tween::Tween ShakeHead(engine::Transform* head, float duration, float strength,
                               int vibrato);

/// Pushes every part named "Chest", one part after the other, once per frame for `frames`
/// frames: a random impulse in the part's own axes whose scale falls from frames x 0.5 to 0.5
/// times `force`. Takes no time without frames or chest parts. `parts` must outlive the routine:
/// the character's own list, whose routine it is.
engine::Routine ShakeChests(const std::vector<HumanPartRigidbody>& parts, int32_t frames,
                            float force);

/// Turns the head so that it faces `target`, the world's up as its up.
void AimHead(engine::Transform* head, math::Vec3 target);
/// An extra turn about the head's own axes after aiming: local rotation x Euler(`degrees`).
void ApplyHeadOffset(engine::Transform* head, math::Vec3 degrees);
/// Where the main camera stands, if there is one.
std::optional<math::Vec3> MainCameraPosition();

/// The head's own rigid body, or null.
engine::Rigidbody* HeadBody(engine::Transform* head);
/// Look-at lock: no turning at all while the head is aimed.
void LockRotation(engine::Rigidbody* body);
/// Ends the look-at lock by lifting every constraint, position ones included.
void ReleaseConstraints(engine::Rigidbody* body);
/// Celebration lock: only the rotation flags, the position flags stay as they are.
void SetRotationFrozen(engine::Rigidbody* body, bool frozen);

/// Sets blend shape `index` of `face`; a shape the mesh lacks is skipped without a word (the
/// character warns about its mesh once, at start).
void SetWeight(engine::SkinnedMeshRenderer* face, int index, float weight);
/// How many blend shapes the renderer's mesh has (0 without renderer or mesh).
int ShapeCount(const engine::SkinnedMeshRenderer* face);
/// Warns, naming `kind` and `who`, when `face` has a mesh with fewer blend shapes than `needed`.
void WarnAboutFewShapes(const engine::SkinnedMeshRenderer* face, int needed, const char* kind,
                        const std::string& who);

}  // namespace HumanSteps
