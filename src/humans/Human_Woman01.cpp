/*
 * Shows a character's reactions through fixed tables of blend shape weights and two sets of eye
 * positions. The shocked and smiling tables cover every shape and replace the whole expression,
 * while the sad one lists a few and relies on resetFace having cleared the others. HumanSteps
 * routines carry the timing and call back to change the face. ManualStart records the resting head
 * scale and eye positions that the swells and resetFace return to.
 */
#include "humans/Human_Woman01.h"

#include "humans/HumanReactionRoutines.h"
#include "humans/HumanReactionSteps.h"
#include "platform/core/Log.h"
#include "platform/runtime/MissingFields.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(Human_Woman01, HumanBase)

namespace {

// Weights well outside 0..100 are meant: the shapes are pushed backwards or past themselves.
constexpr float kShockedWeights[Human_Woman01::kFaceShapeCount] = {
    -80, 0, -100, -50, 200, 0, 0, 0, 300, 0, 0, 100, -180, 300, -120, 0, -140, 0, 300, 0};
// Entry i belongs to shape i. The zeros count too: they are written like the other weights and
// clear what the previous face left in those shapes.
constexpr float kSmileWeights[Human_Woman01::kFaceShapeCount] = {
    27.8f, -120, 0, 0, -500, 100, 100, 0, 100, 0, 0, 200, 0, 140, 0, 0, 0, 0, 100, 0};
struct Weight {
    int index;
    float value;
};
// Pairs of shape index and weight; the other seventeen shapes are not touched.
constexpr Weight kSadWeights[] = {{11, -100}, {13, 200}, {14, 200}};

constexpr float kLookAtHold = 0.8f;
constexpr HumanSteps::HitShow kHit = HumanSteps::kCommonHit;
constexpr HumanSteps::CelebrationShow kCelebration = HumanSteps::kCommonCelebration;

}  // namespace

void Human_Woman01::Reflect(engine::Reflector<Human_Woman01>& r) {
    r.Field("skinnedMeshRenderer", &Human_Woman01::skinnedMeshRenderer)
        .Field("leftEye", &Human_Woman01::leftEye)
        .Field("rightEye", &Human_Woman01::rightEye)
        .Field("leftEyeShockedPos", &Human_Woman01::leftEyeShockedPos)
        .Field("rightEyeShockedPos", &Human_Woman01::rightEyeShockedPos)
        .Field("leftEyeDefaultPos", &Human_Woman01::leftEyeDefaultPos)
        .Field("rightEyeDefaultPos", &Human_Woman01::rightEyeDefaultPos)
        .Field("DEFAULT_SKIN_EMISSION", &Human_Woman01::DEFAULT_SKIN_EMISSION)
        .Field("skinEmission", &Human_Woman01::skinEmission)
        .Field("materials", &Human_Woman01::materials)
        .Field("initialHeadScale", &Human_Woman01::initialHeadScale);
}

void Human_Woman01::ManualStart() {
    HumanBase::ManualStart();
    if (engine::Transform* h = head.get()) initialHeadScale = h->localScale();
    // Has to precede resetFace below, which moves the eyes to these positions; in the other order
    // they would jump to whatever the fields held before.
    if (engine::Transform* eye = leftEye.get()) leftEyeDefaultPos = eye->localPosition();
    if (engine::Transform* eye = rightEye.get()) rightEyeDefaultPos = eye->localPosition();
    isDead_ = false;
    warnAboutMissingParts();
    // Reset first and sad second: the other way round the reset would set the three sad weights
    // back to 0.
    resetFace();
    setSadFace();
}

void Human_Woman01::warnAboutMissingParts() const {
    engine::MissingFields missing;
    missing.Note(static_cast<bool>(head), "head")
        .Note(static_cast<bool>(skinnedMeshRenderer), "skinnedMeshRenderer")
        .Note(static_cast<bool>(leftEye), "leftEye")
        .Note(static_cast<bool>(rightEye), "rightEye");
    if (!missing.empty())
        engine::Log::Warning("Human_Woman01 \"{}\": no {}; her face shows without them", name(),
                             missing.names());
    HumanSteps::WarnAboutFewShapes(skinnedMeshRenderer.get(), kFaceShapeCount, "Human_Woman01",
                                   name());
}

void Human_Woman01::HeadLookAt(math::Vec3 target) {
    if (IsDead()) return;
    StartRoutine(HumanSteps::LookAndHold(
        head.get(), target, kLookAtHold, [this] { setShockedFace(); },
        [this] {
            // The smile rewrites all twenty weights but does not move the eyes; the reset is what
            // brings them back from their shocked places.
            resetFace();
            setSmileFace();
        }));
}

void Human_Woman01::DamagedReaction() {
    if (IsDead()) return;
    // Shown before the routine starts, whereas a look passes the shocked face on as a callback.
    setShockedFace();
    StartRoutine(HumanSteps::ShowHit(
        *this, head.get(), initialHeadScale, kHit,
        HumanSteps::ShakeChests(humanPartRigidbodies, chestShakeFrameTime, chestShakeForce),
        [this] {
            resetFace();
            setSadFace();
        }));
}

// Ends on the neutral face, whereas a look ends smiling and a hit ends sad.
void Human_Woman01::CelebrateReaction() {
    if (IsDead()) return;
    StartRoutine(HumanSteps::Celebrate(
        head.get(), initialHeadScale, kCelebration, [this] { setSmileFace(); },
        [this] { resetFace(); }));
}

float Human_Woman01::HitSwell() const {
    return kHit.swell;
}

void Human_Woman01::resetFace() {
    for (int i = 0; i < kFaceShapeCount; ++i)
        HumanSteps::SetWeight(skinnedMeshRenderer.get(), i, 0);
    placeEyes(leftEyeDefaultPos, rightEyeDefaultPos);
}

void Human_Woman01::setSadFace() {
    for (const Weight& w : kSadWeights)
        HumanSteps::SetWeight(skinnedMeshRenderer.get(), w.index, w.value);
}

void Human_Woman01::setShockedFace() {
    setWeights(kShockedWeights);
    placeEyes(leftEyeShockedPos, rightEyeShockedPos);
}

void Human_Woman01::setSmileFace() {
    setWeights(kSmileWeights);
}

// Taking the array by reference keeps its length in the type, so a table of another size does not
// compile and the loop stays within it.
void Human_Woman01::setWeights(const float (&weights)[kFaceShapeCount]) {
    for (int i = 0; i < kFaceShapeCount; ++i)
        HumanSteps::SetWeight(skinnedMeshRenderer.get(), i, weights[i]);
}

// Positions are local to each eye's parent, and a missing eye does not keep the other from moving.
void Human_Woman01::placeEyes(math::Vec3 left, math::Vec3 right) {
    if (engine::Transform* eye = leftEye.get()) eye->SetLocalPosition(left);
    if (engine::Transform* eye = rightEye.get()) eye->SetLocalPosition(right);
}
