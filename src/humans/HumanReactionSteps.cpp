/*
 * Supplies the small moves that the characters' reactions are put together from: head tweens, a
 * routine that shakes the chest, and setters for rigid bodies and blend shapes. Nothing is
 * remembered between calls, so the resting scale, part list, body or face comes from the caller
 * each time. A missing object gives an empty tween, an empty optional, null or no effect, which
 * lets callers pass on what they have without testing it.
 */
#include "humans/HumanReactionSteps.h"

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Random.h"
#include "platform/tween/Tweens.h"

namespace HumanSteps {
namespace {

constexpr float kSwellDuration = 0.05f;
constexpr float kShakeRandomness = 90;
constexpr const char* kChestPartName = "Chest";

}  // namespace

engine::tween::Tween SwellHead(engine::Transform* head, math::Vec3 restingScale, float factor) {
    if (!head) return {};
    // Built from the resting scale and not the current one, so a swell begun during another does
    // not compound: resting scale 1 and factor 2 aim at 2 each time.
    return engine::tween::Scale(*head, restingScale * factor, kSwellDuration)
        .SetEase(math::Ease::Flash);
}

engine::tween::Tween SwellHeadBack(engine::Transform* head, math::Vec3 restingScale,
                                   float duration) {
    if (!head) return {};
    return engine::tween::Scale(*head, restingScale, duration).SetEase(math::Ease::Linear);
}

engine::tween::Tween ShakeHead(engine::Transform* head, float duration, float strength,
                               int vibrato) {
    if (!head) return {};
    return engine::tween::ShakeRotation(*head, duration, strength, vibrato, kShakeRandomness,
                                        /*fadeOut=*/false);
}

engine::Routine ShakeChests(const std::vector<HumanPartRigidbody>& parts, int32_t frames,
                            float force) {
    for (const HumanPartRigidbody& part : parts) {
        if (part.Name != kChestPartName) continue;
        for (int32_t j = 0; j < frames; ++j) {
            // Separate statements: the three draws must happen in this order.
            const float r1 = engine::Random::Range(-1.f, 1.f);
            const float r2 = engine::Random::Range(-1.f, 1.f);
            const float r3 = engine::Random::Range(-1.f, 1.f);
            // Fades in even steps: with 4 frames k runs 2, 1.5, 1, 0.5, and it never reaches 0
            // because j stays below frames.
            const float k = static_cast<float>(frames - j) * 0.5f;
            // Looked up anew each frame, as the routine is suspended between pushes; without a
            // body the frame still passes.
            if (engine::Rigidbody* body = part.Rigidbody.get())
                body->AddRelativeForce(math::Vec3{r1, r2, r3} * (k * force),
                                       engine::ForceMode::Impulse);
            co_await engine::WaitForEndOfFrame{};
        }
    }
}

void AimHead(engine::Transform* head, math::Vec3 target) {
    if (head) head->LookAt(target, math::Vec3::Up());
}

void ApplyHeadOffset(engine::Transform* head, math::Vec3 degrees) {
    // Builds on the current rotation, so two calls without an aim in between add the turn twice.
    if (head) head->SetLocalRotation(head->localRotation() * math::Quat::Euler(degrees));
}

std::optional<math::Vec3> MainCameraPosition() {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) return std::nullopt;
    return camera->transform()->position();
}

engine::Rigidbody* HeadBody(engine::Transform* head) {
    return head ? head->GetComponent<engine::Rigidbody>() : nullptr;
}

void LockRotation(engine::Rigidbody* body) {
    if (body) body->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
}

void ReleaseConstraints(engine::Rigidbody* body) {
    if (body) body->SetConstraints(engine::RigidbodyConstraints::None);
}

void SetRotationFrozen(engine::Rigidbody* body, bool frozen) {
    if (body) body->SetFreezeRotation(frozen);
}

void SetWeight(engine::SkinnedMeshRenderer* face, int index, float weight) {
    if (face && index < face->blendShapeCount()) face->SetBlendShapeWeight(index, weight);
}

int ShapeCount(const engine::SkinnedMeshRenderer* face) {
    return face ? face->blendShapeCount() : 0;
}

void WarnAboutFewShapes(const engine::SkinnedMeshRenderer* face, int needed, const char* kind,
                        const std::string& who) {
    const int shapes = ShapeCount(face);
    // A null face also counts 0 shapes; testing it apart keeps a missing renderer from being
    // reported as a mesh with too few.
    if (face && shapes < needed)
        engine::Log::Warning(
            "{} \"{}\": the face mesh has {} blend shapes, the face sets {}; the missing ones are "
            "skipped",
            kind, who, shapes, needed);
}

}  // namespace HumanSteps
