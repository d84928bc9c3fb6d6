/*
 * Turns a held pointer into an aim and its release into a volley. ManualUpdate decides whether the
 * press belongs to this cannon, aim stores the impulse in shootDirection, and the release starts
 * coShoot. Balls enter through HandleTriggerEnter, which holds them in magazineQueue; coShoot
 * swaps that queue into shootingQueue, then alternates shoot, a wait and repositionBullet.
 * ManualStart has to run first, because InPlay relies on the level it looks up.
 */
#include "balls/PipeCannon.h"

#include <cmath>
#include <string>
#include <utility>

#include "balls/AimGuide.h"
#include "math/Angles.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/runtime/MissingFields.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(PipeCannon, engine::Component)

namespace {

constexpr float kShortestAim = 0.00001f;

}  // namespace

void PipeCannon::Reflect(engine::Reflector<PipeCannon>& r) {
    r.Field("relordedBall", &PipeCannon::relordedBall)
        .Field("cannonObj", &PipeCannon::cannonObj)
        .Field("shootingTarget", &PipeCannon::shootingTarget)
        .Field("angleRange", &PipeCannon::angleRange)
        .Field("shootForce", &PipeCannon::shootForce)
        .Field("lineRenderer", &PipeCannon::lineRenderer)
        .Field("initialAngle", &PipeCannon::initialAngle)
        .Field("shootDirection", &PipeCannon::shootDirection)
        .Field("bulletPosOffset", &PipeCannon::bulletPosOffset)
        .Field("shootingInterval", &PipeCannon::shootingInterval)
        .Field("audioSource", &PipeCannon::audioSource);
}

void PipeCannon::ManualStart() {
    // Replaces whatever value the field was loaded with, so angleRange is measured from straight
    // down: -20 and 20 give a cone from -110 to -70 degrees.
    initialAngle = -90;
    aimGuide = GetComponent<AimGuide>();
    level_ = GetComponentInParent<ILevelPlayState>();
    // Kept apart from level_ so that InPlay can tell a cannon that had no level from one whose
    // level is gone.
    inLevel_ = static_cast<bool>(level_);
    warnAboutMissingReferences();
}

void PipeCannon::warnAboutMissingReferences() const {
    if (!cannonObj)
        engine::Log::Warning(
            "PipeCannon \"{}\": no cannonObj (the pipe); it aims and loads balls from its own "
            "position and shows no aim on a pipe",
            gameObject()->name());
    engine::MissingFields missing;
    missing.Note(static_cast<bool>(shootingTarget), "shootingTarget")
        .Note(static_cast<bool>(lineRenderer), "lineRenderer")
        .Note(static_cast<bool>(audioSource), "audioSource");
    if (!missing.empty())
        engine::Log::Warning("PipeCannon \"{}\": no {}; it fires without them",
                             gameObject()->name(), missing.names());
}

void PipeCannon::ManualUpdate() {
    bool pointerHeld = engine::Input::PointerHeld();
    bool released = engine::Input::PointerReleasedThisFrame();
    if (engine::Input::PointerPressedThisFrame())
        pressOwned_ = TakesPress(engine::Input::PointerPosition());
    // A level that ends or pauses under a held finger lets its press go.
    if (!InPlay()) pressOwned_ = false;
    // Read before the release clears it, because the frame of the release still needs the
    // ownership to fire.
    bool owned = pressOwned_;
    if (released && !pointerHeld) pressOwned_ = false;

    bool held = owned && pointerHeld;
    if (engine::LineRenderer* line = lineRenderer.get()) line->SetEnabled(held);
    bool refused = held && !aim(engine::Input::PointerPosition());
    if (AimGuide* guide = aimGuide.get()) guide->Follow(held, refused);
    // A refused aim ends the frame: the release check below waits for an accepted one.
    if (refused) return;
    // On an ordinary release held is false, so no new aim is read and the volley uses the last
    // accepted one. While a volley runs a release starts nothing, and the loaded balls stay in the
    // magazine.
    if (owned && released && !magazineQueue.empty() && !shootRoutine.IsRunning()) {
        ++volleysFired_;
        shootRoutine = StartRoutine(coShoot());
    }
}

bool PipeCannon::TakesPress(math::Vec3 screen) {
    return InPlay() && touchSurface_.Reaches(screen.xy());
}

bool PipeCannon::InPlay() const {
    if (engine::Time::timeScale() <= 0) return false;
    if (!inLevel_) return true;
    const ILevelPlayState* level = level_.get();
    return level && level->IsBeingPlayed();
}

bool PipeCannon::aim(math::Vec3 screenPosition) {
    engine::Log::Info("tapScreenPosition ({:.2f}, {:.2f}, {:.2f})", screenPosition.x,
                      screenPosition.y, screenPosition.z);
    std::optional<Aim> reading = AimAt(screenPosition.xy());
    if (!reading) {
        if (!std::exchange(warnedNoCamera, true))
            engine::Log::Warning("PipeCannon \"{}\": no main camera to aim through",
                                 gameObject()->name());
        return false;
    }
    engine::Log::Info("Angle: {:.2f}", reading->angle);
    if (!AcceptsAngle(reading->angle)) return false;

    if (engine::Transform* target = shootingTarget.get()) target->SetPosition(reading->world);
    if (engine::GameObject* pipe = cannonObj.get())
        pipe->transform()->SetLocalEulerAngles({reading->angle, -90, 90});
    shootDirection = {reading->direction.x * shootForce, reading->direction.y * shootForce, 0};
    return true;
}

std::optional<PipeCannon::Aim> PipeCannon::AimAt(math::Vec2 screen) const {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) return std::nullopt;
    // Halfway between the clip planes: where the playfield is expected to lie.
    float depth = (camera->nearClipPlane + camera->farClipPlane) * 0.5f;
    Aim reading;
    reading.world = camera->ScreenToWorldPoint({screen.x, screen.y, depth});
    math::Vec3 toPointer = reading.world - Muzzle();
    float length = toPointer.Length();
    // Over the muzzle the direction stays zero rather than being divided by almost nothing; atan2
    // then gives 0 degrees, which a cone from -110 to -70 refuses.
    if (length > kShortestAim) reading.direction = {toPointer.x / length, toPointer.y / length};
    reading.angle = std::atan2(reading.direction.y, reading.direction.x) * math::kRadToDeg;
    return reading;
}

PipeCannon::Cone PipeCannon::AcceptedAngles() const {
    return {initialAngle + angleRange.x, initialAngle + angleRange.y};
}

bool PipeCannon::AcceptsAngle(float angle) const {
    Cone cone = AcceptedAngles();
    // Compared without wrapping: atan2 yields -180 to 180, so a part of the cone beyond those ends
    // matches no angle.
    return angle >= cone.lo && angle <= cone.hi;
}

math::Vec3 PipeCannon::Muzzle() const {
    if (engine::GameObject* pipe = cannonObj.get()) return pipe->transform()->position();
    return transform()->position();
}

engine::Routine PipeCannon::coShoot() {
    engine::Log::Info("coShoot");
    size_t count = magazineQueue.size();
    // Swapping keeps both queues' storage; balls loaded from now on wait for the next release.
    shootingQueue.clear();
    std::swap(shootingQueue, magazineQueue);
    for (size_t i = 0; i < count; ++i) {
        shoot();
        // The wait follows the last ball too, so three balls at 0.2 seconds keep the routine
        // running for about 0.6 seconds, and a release in that time starts no second volley.
        co_await engine::WaitForSeconds{shootingInterval};
        repositionBullet();
    }
    shootRoutine = {};
}

void PipeCannon::shoot() {
    if (shootingQueue.empty()) return;
    relordedBall = shootingQueue.front();
    shootingQueue.erase(shootingQueue.begin());
    BallBase* ball = relordedBall.get();
    if (!ball) return;
    if (engine::AudioSource* sound = audioSource.get()) sound->Play();
    ball->AddForce(shootDirection, engine::ForceMode2D::Impulse);
    // Lets the trigger load this ball again, and lets the ball's own rest and scenery checks
    // resume.
    ball->IsQueued = false;
    relordedBall = nullptr;
}

void PipeCannon::repositionBullet() {
    // Undoes one step of the spacing given on loading: with an offset of 0.5, balls waiting at
    // -0.5 and -1 from the muzzle move to 0 and -0.5.
    float step = std::abs(bulletPosOffset);
    for (const engine::Ref<BallBase>& queued : shootingQueue) {
        BallBase* ball = queued.get();
        if (!ball) continue;
        engine::Transform* t = ball->transform();
        t->SetPosition(t->position() + math::Vec3{step, 0, 0});
    }
}

void PipeCannon::HandleTriggerEnter(engine::Collider2D* other) {
    engine::GameObject* object = other ? other->gameObject() : nullptr;
    BallBase* ball = object ? object->GetComponent<BallBase>() : nullptr;
    // The flag keeps a ball from entering the queue twice when it meets the trigger again while
    // held.
    if (!ball || ball->IsQueued) return;

    // The count is taken before this ball joins, so the first sits at the muzzle and the third,
    // with an offset of 0.5, sits at -1 from it along world x, however the pipe is turned.
    float behind = -std::abs(bulletPosOffset) * static_cast<float>(magazineQueue.size());
    ball->transform()->SetPosition(Muzzle() + math::Vec3{behind, 0, 0});
    if (engine::Rigidbody2D* body = ball->RB2D()) {
        body->SetVelocity({0, 0});
        body->SetAngularVelocity(0);
        body->SetIsKinematic(true);
    }
    ball->IsQueued = true;
    magazineQueue.emplace_back(ball);
}
