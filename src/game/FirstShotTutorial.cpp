/*
 * Drives the tutorial hand from a check made every frame. Update notices a change of level and
 * lets StartLevel decide whether the lesson is wanted, then calls Show or Hide as the cannon
 * becomes ready or not. Once the cannon shoots or the level stops being played, the lesson stays
 * off until another level object appears.
 */
#include "game/FirstShotTutorial.h"

#include <cmath>
#include <optional>

#include "balls/PipeCannon.h"
#include "game/GameManager.h"
#include "game/GameSettings.h"
#include "game/Level.h"
#include "game/Main.h"
#include "game/TutorialHand.h"
#include "math/Angles.h"
#include "platform/render/Camera.h"
#include "platform/serialize/TypeRegistry.h"

ENGINE_REGISTER_COMPONENT(NewGame::FirstShotTutorial, engine::Component)

namespace NewGame {

namespace {

// The demonstrated drag sweeps across most of the cone, ending a little off its middle, this
// far out from the muzzle (world units).
constexpr float kFromShare = 0.05f;
constexpr float kToShare = 0.8f;
constexpr float kReach = 4;

// Where on the screen a finger would aim the cannon at `angle`.
std::optional<math::Vec2> ScreenPointAiming(const PipeCannon& cannon, float angle) {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) return std::nullopt;
    // The angle is in degrees, counter-clockwise from +x in the XY plane: 0 gives (1, 0), 90 gives
    // (0, 1).
    math::Vec3 way{std::cos(angle / math::kRadToDeg), std::sin(angle / math::kRadToDeg), 0};
    return camera->WorldToScreenPoint(cannon.Muzzle() + way * kReach).xy();
}

}  // namespace

void FirstShotTutorial::Reflect(engine::Reflector<FirstShotTutorial>& r) {
    r.Field("gameManager", &FirstShotTutorial::gameManager).Field("hand", &FirstShotTutorial::hand);
}

void FirstShotTutorial::Update() {
    GameManager* manager = gameManager.get();
    if (!manager) return;
    Level* level = manager->CurrentLevel();
    if (level != level_.get()) StartLevel(level);
    if (!wanted_) return;
    const PipeCannon* cannon = cannon_.get();
    bool fired = cannon && cannon->IsShooting();
    if (!cannon || fired || !level || !level->IsBeingPlayed()) {
        // A level that merely lacks a cannon stays wanted; a shot or the end of play clears the
        // flag for good.
        wanted_ = !fired && level && level->IsBeingPlayed();
        return Hide();
    }
    bool ready = !cannon->MagazineQueue().empty() && !cannon->FollowsPress();
    if (ready && !showing_) Show(*cannon);
    if (!ready && showing_) Hide();
}

void FirstShotTutorial::StartLevel(Level* level) {
    // Hidden first, so a demonstration from the level before doesn't run on into this one.
    Hide();
    level_ = level;
    cannon_ = level ? level->GetComponentInChildren<PipeCannon>() : nullptr;
    const GameSettings* settings = Main::GameSettings();
    bool recording = settings && settings->RecordMode();  // the hand follows the finger then
    wanted_ = level && !recording && gameManager->GetPlayData().levelIndex == 0;
}

void FirstShotTutorial::Show(const PipeCannon& cannon) {
    TutorialHand* h = hand.get();
    if (!h) return;
    PipeCannon::Cone cone = cannon.AcceptedAngles();
    // For a cone from 30 to 150 degrees the drag runs from 36 to 126.
    std::optional<math::Vec2> from =
        ScreenPointAiming(cannon, cone.lo + (cone.hi - cone.lo) * kFromShare);
    std::optional<math::Vec2> to =
        ScreenPointAiming(cannon, cone.lo + (cone.hi - cone.lo) * kToShare);
    // Without a camera `showing_` stays false, so Update tries again on the next frame.
    if (!from || !to) return;
    h->PlayHoldDragRelease(*from, *to);
    showing_ = true;
}

void FirstShotTutorial::Hide() {
    // The hand is stopped only if this component started it.
    if (!showing_) return;
    showing_ = false;
    if (TutorialHand* h = hand.get()) h->Stop();
}

}  // namespace NewGame
