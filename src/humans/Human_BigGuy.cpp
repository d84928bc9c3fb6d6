#include "humans/Human_BigGuy.h"

#include "humans/HumanReactionSteps.h"
#include "platform/core/Log.h"
#include "platform/runtime/MissingFields.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(Human_BigGuy, HumanBase)

namespace {

constexpr float kMouthCurve = -180;
constexpr float kShockedMouthOpen = 180;
constexpr float kRestingEyeScale = 0.025f;
constexpr float kShockedEyeScale = 0.07f;
constexpr math::Vec3 kShockedEyesAt{0, -0.0244f, 0};

constexpr float kLookAtHold = 0.8f;
constexpr float kSwell = 2;
constexpr float kDamagedShakeDuration = 1;
constexpr float kDamagedShakeStrength = 30;
constexpr int kDamagedShakeVibrato = 20;
constexpr float kHold = 1;
constexpr float kSwellBackDuration = 0.6f;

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
    if (engine::Transform* h = head.get()) initialHeadScale = h->localScale();
    warnAboutMissingParts();
    defaultFace();
}

void Human_BigGuy::warnAboutMissingParts() const {
    engine::MissingFields missing;
    missing.Note(static_cast<bool>(head), "head")
        .Note(static_cast<bool>(bigGuyMesh), "bigGuyMesh")
        .Note(static_cast<bool>(eyes), "eyes")
        .Note(static_cast<bool>(leftEye), "leftEye")
        .Note(static_cast<bool>(rightEye), "rightEye");
    if (!missing.empty())
        engine::Log::Warning("Human_BigGuy \"{}\": no {}; his face shows without them", name(),
                             missing.names());
    HumanSteps::WarnAboutFewShapes(bigGuyMesh.get(), kFaceShapeCount, "Human_BigGuy", name());
}

void Human_BigGuy::HeadLookAt(math::Vec3 target) {
    // Unlike the other kinds he looks even when dead.
    currentReactionType = HumanReactionType::Shocked;
    StartRoutine(coLookAt(target));
}

void Human_BigGuy::DamagedReaction() {
    if (IsDead()) return;
    currentReactionType = HumanReactionType::Damaged;
    StartRoutine(coDamaged());
}

void Human_BigGuy::CelebrateReaction() {
    if (IsDead()) return;
    currentReactionType = HumanReactionType::Celebrate;
    StartRoutine(coCelebrate());
}

engine::Routine Human_BigGuy::coLookAt(math::Vec3 target) {
    engine::Ref<engine::Rigidbody> body = HumanSteps::HeadBody(head.get());
    HumanSteps::LockRotation(body.get());
    HumanSteps::AimHead(head.get(), target);
    HumanSteps::ApplyHeadOffset(head.get(), headOffset);
    shockFace();
    co_await engine::WaitForSeconds{kLookAtHold};
    HumanSteps::ReleaseConstraints(body.get());
    defaultFace();
}

float Human_BigGuy::HitSwell() const {
    return kSwell;
}

engine::Routine Human_BigGuy::coDamaged() {
    shockFace();
    HumanSteps::SwellHead(head.get(), initialHeadScale, HitSwell());
    HumanSteps::ShakeHead(head.get(), kDamagedShakeDuration, kDamagedShakeStrength,
                          kDamagedShakeVibrato);
    co_await StartRoutine(
        HumanSteps::ShakeChests(humanPartRigidbodies, chestShakeFrameTime, chestShakeForce));
    co_await engine::WaitForSeconds{kHold};
    defaultFace();
    HumanSteps::SwellHeadBack(head.get(), initialHeadScale, kSwellBackDuration);
}

engine::Routine Human_BigGuy::coCelebrate() {
    HumanSteps::SwellHead(head.get(), initialHeadScale, kSwell);
    if (auto camera = HumanSteps::MainCameraPosition()) HumanSteps::AimHead(head.get(), *camera);
    HumanSteps::ApplyHeadOffset(head.get(), headOffset);
    engine::Ref<engine::Rigidbody> body = HumanSteps::HeadBody(head.get());
    HumanSteps::SetRotationFrozen(body.get(), true);
    shockFace();
    co_await engine::WaitForSeconds{kHold};
    HumanSteps::SetRotationFrozen(body.get(), false);
    HumanSteps::SwellHeadBack(head.get(), initialHeadScale, kSwellBackDuration);
    defaultFace();
}

void Human_BigGuy::defaultFace() {
    currentReactionType = HumanReactionType::Idle;
    setFace(0, kRestingEyeScale, math::Vec3::Zero());
}

void Human_BigGuy::shockFace() {
    setFace(kShockedMouthOpen, kShockedEyeScale, kShockedEyesAt);
}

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
