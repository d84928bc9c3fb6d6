/*
 * Drives a character whose reactions are two faces, resting and shocked, both written through
 * setFace as blend shape weights, eye scale and eye position. Looking, being hit and celebrating
 * each show the shocked face and pass their HumanSteps routine a closing callback to defaultFace,
 * which also returns the reaction type to Idle. ManualStart has to run first because hits and
 * celebrations swell from the head scale it takes.
 */
#include "humans/Human_BigGuy.h"

#include "humans/HumanReactionRoutines.h"
#include "humans/HumanReactionSteps.h"
#include "platform/core/Log.h"
#include "platform/runtime/MissingFields.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(Human_BigGuy, HumanBase)

namespace {

constexpr float kMouthCurve = -180;
constexpr float kShockedMouthOpen = 180;
constexpr float kRestingEyeScale = 0.025f;
// 2.8 times the resting 0.025; both are written as absolute local scales, not as factors.
constexpr float kShockedEyeScale = 0.07f;
constexpr math::Vec3 kShockedEyesAt{0, -0.0244f, 0};

constexpr float kLookAtHold = 0.8f;
constexpr HumanSteps::HitShow kHit{.swell = 2,
                                   .shakeDuration = 1,
                                   .shakeStrength = 30,
                                   .shakeVibrato = 20,
                                   .hold = 1,
                                   .swellBackDuration = 0.6f};
constexpr HumanSteps::CelebrationShow kCelebration{
    .swell = 2, .hold = 1, .swellBackDuration = 0.6f};

}  // namespace

void Human_BigGuy::Reflect(engine::Reflector<Human_BigGuy>& r) {
    r.Field("headOffset", &Human_BigGuy::headOffset)
        .Field("bigGuyMesh", &Human_BigGuy::bigGuyMesh)
        .Field("eyes", &Human_BigGuy::eyes)
        .Field("leftEye", &Human_BigGuy::leftEye)
        .Field("rightEye", &Human_BigGuy::rightEye)
        .Field("initialHeadScale", &Human_BigGuy::initialHeadScale);
}

void Human_BigGuy::ManualStart() {
    HumanBase::ManualStart();
    // Taken before a reaction can change it: read in the middle of a swell, the swollen size would
    // become the resting one. Without a head the field keeps its value.
    if (engine::Transform* h = head.get()) initialHeadScale = h->localScale();
    warnAboutMissingParts();
    defaultFace();
}

void Human_BigGuy::warnAboutMissingParts() const {
    engine::MissingFields missing;
    // Gathers the absent references first, so that a character lacking several gives one warning
    // naming them together.
    missing.Note(static_cast<bool>(head), "head")
        .Note(static_cast<bool>(bigGuyMesh), "bigGuyMesh")
        .Note(static_cast<bool>(eyes), "eyes")
        .Note(static_cast<bool>(leftEye), "leftEye")
        .Note(static_cast<bool>(rightEye), "rightEye");
    if (!missing.empty())
        engine::Log::Warning("Human_BigGuy \"{}\": no {}; his face shows without them", name(),
                             missing.names());
    // A separate check, because the mesh can be present and still have too few shapes; an absent
    // one gives no second warning here.
    HumanSteps::WarnAboutFewShapes(bigGuyMesh.get(), kFaceShapeCount, "Human_BigGuy", name());
}

void Human_BigGuy::HeadLookAt(math::Vec3 target) {
    // Unlike the other kinds he looks even when dead.
    currentReactionType = HumanReactionType::Shocked;
    StartRoutine(HumanSteps::LookAndHold(
        head.get(), target, kLookAtHold,
        [this] {
            // Follows the aim, which sets the whole rotation and would wipe out an offset applied
            // earlier.
            HumanSteps::ApplyHeadOffset(head.get(), headOffset);
            shockFace();
        },
        [this] { defaultFace(); }));
}

void Human_BigGuy::DamagedReaction() {
    if (IsDead()) return;
    currentReactionType = HumanReactionType::Damaged;
    // Shown at once, whereas a look or a celebration changes the face in a callback of its
    // routine.
    shockFace();
    StartRoutine(HumanSteps::ShowHit(
        *this, head.get(), initialHeadScale, kHit,
        HumanSteps::ShakeChests(humanPartRigidbodies, chestShakeFrameTime, chestShakeForce),
        [this] { defaultFace(); }));
}

void Human_BigGuy::CelebrateReaction() {
    if (IsDead()) return;
    currentReactionType = HumanReactionType::Celebrate;
    StartRoutine(HumanSteps::Celebrate(
        head.get(), initialHeadScale, kCelebration,
        [this] {
            HumanSteps::ApplyHeadOffset(head.get(), headOffset);
            shockFace();
        },
        [this] { defaultFace(); }));
}

float Human_BigGuy::HitSwell() const {
    return kHit.swell;
}

void Human_BigGuy::defaultFace() {
    currentReactionType = HumanReactionType::Idle;
    setFace(0, kRestingEyeScale, math::Vec3::Zero());
}

void Human_BigGuy::shockFace() {
    setFace(kShockedMouthOpen, kShockedEyeScale, kShockedEyesAt);
}

// Writes the complete face, so the previous one leaves nothing behind: shapes 1, 2 and 3 get the
// same weights in both faces, and only the mouth opening, eye size and eye position differ.
void Human_BigGuy::setFace(float mouthOpen, float eyeScale, math::Vec3 eyesAt) {
    engine::SkinnedMeshRenderer* face = bigGuyMesh.get();
    HumanSteps::SetWeight(face, 0, mouthOpen);
    HumanSteps::SetWeight(face, 1, 0);
    HumanSteps::SetWeight(face, 2, 0);
    HumanSteps::SetWeight(face, 3, kMouthCurve);
    const math::Vec3 scale{eyeScale, eyeScale, eyeScale};
    if (engine::Transform* eye = leftEye.get()) eye->SetLocalScale(scale);
    if (engine::Transform* eye = rightEye.get()) eye->SetLocalScale(scale);
    if (engine::Transform* both = eyes.get()) both->SetLocalPosition(eyesAt);
}
