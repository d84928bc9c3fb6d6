// The pause menu of the shipped game scene, played through the engine's input: Escape, the pause
// button and focus loss each stop game time (physics, the cannon's volley, the level loop) until
// the player resumes; from the menu the level is retried and sound and reduced motion are
// switched, and those choices stay in the settings store for the next session.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "balls/BallBase.h"
#include "balls/PipeCannon.h"
#include "camera/CameraManager.h"
#include "content/PlayedGame.h"
#include "game/PauseMenu.h"
#include "game/PlayerSettings.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Time.h"
#include "platform/render/LineRenderer.h"
#include "platform/runtime/Accessibility.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Text.h"
#include "support/PlayCounter.h"

using namespace engine;
using namespace NewGame;

namespace {

class Pausing : public content_test::PlayedGame {
protected:
    void StartPlaying() {
        StartGame(2);
        engine_->System<AudioSystem>().UseBackend(
            std::make_unique<testing_support::PlayCounter>(sounds_));
        Frames(90);  // the balls drop into the cannon
        menu_ = Find("Canvas/PauseMenu")->GetComponent<PauseMenu>();
        ASSERT_NE(menu_, nullptr);
        ASSERT_FALSE(cannon()->MagazineQueue().empty());
    }
    bool PanelShown() const { return menu_->panel->activeInHierarchy(); }
    // Starts a volley and lets its first ball fly a little.
    void FireAVolley() {
        input().PointerDown(AimPoint());
        Frames(3);
        input().PointerUp(AimPoint());
        Frames(6);
        ASSERT_TRUE(cannon()->IsShooting());
    }
    std::vector<Vec3> BallPositions() const {
        std::vector<BallBase*> balls;
        level()->gameObject()->GetComponentsInChildren(balls);
        std::vector<Vec3> at;
        for (BallBase* b : balls) at.push_back(b->transform()->position());
        return at;
    }
    void PressEscape() {
        input().KeyDown(Key::Escape);
        Frames(1);
        input().KeyUp(Key::Escape);
        Frames(1);
    }
    int Clicks() const {
        return static_cast<int>(std::count(sounds_.begin(), sounds_.end(), "audio/click.wav"));
    }

    std::vector<std::string> sounds_;
    PauseMenu* menu_ = nullptr;
};

// How the game is paused, each through the way a player takes; it is resumed the same way
// (Escape) or by the menu's resume button.
enum class PauseWay { Escape, PauseButton, FocusLost };

class PauseWays : public Pausing, public ::testing::WithParamInterface<PauseWay> {
protected:
    void PauseGame() {
        switch (GetParam()) {
            case PauseWay::Escape:
                return PressEscape();
            case PauseWay::PauseButton:
                return Tap(CentreOf("Canvas/PauseButton"));
            case PauseWay::FocusLost:
                engine_->BroadcastApplicationPause(true);
                Frames(1);
                engine_->BroadcastApplicationPause(false);  // back, and still paused
                return Frames(1);
        }
    }
    void ResumeGame() {
        if (GetParam() == PauseWay::Escape) return PressEscape();
        Tap(CentreOf("Canvas/PauseMenu/Panel/Card/Resume"));
    }
};

TEST_P(PauseWays, GameTimeStandsStillUntilTheGameIsResumed) {
    StartPlaying();
    FireAVolley();
    size_t waiting = cannon()->ShootingQueue().size();
    ASSERT_GT(waiting, 0u) << "balls of the volley are still to come";
    PauseGame();
    ASSERT_TRUE(menu_->IsPaused());
    EXPECT_TRUE(PanelShown());
    double pausedAt = Time::timeAsDouble();
    std::vector<Vec3> before = BallPositions();
    Frames(120);
    EXPECT_EQ(Time::timeAsDouble(), pausedAt);
    EXPECT_EQ(BallPositions(), before) << "no ball moves while paused";
    EXPECT_EQ(cannon()->ShootingQueue().size(), waiting) << "the volley waits";

    // A press on the paused screen is not the cannon's, whatever it lands on. (It is let go
    // away from where it began, so that it clicks no button of the menu.)
    input().PointerDown(AimPoint());
    Frames(5);
    EXPECT_FALSE(cannon()->lineRenderer->enabled());
    input().PointerMove({30, 200});
    Frames(1);
    input().PointerUp({30, 200});
    Frames(1);
    EXPECT_TRUE(menu_->IsPaused());

    ResumeGame();
    EXPECT_FALSE(menu_->IsPaused());
    EXPECT_FALSE(PanelShown());
    Frames(60);
    EXPECT_GT(Time::timeAsDouble(), pausedAt + 0.9);
    EXPECT_NE(BallPositions(), before);
    EXPECT_LT(cannon()->ShootingQueue().size(), waiting) << "the volley goes on";
    EXPECT_EQ(log_.Count(LogLevel::Warning) + log_.Count(LogLevel::Error), 0) << log_.Dump();
}

std::string NameOf(const ::testing::TestParamInfo<PauseWay>& way) {
    constexpr const char* kNames[] = {"Escape", "PauseButton", "FocusLost"};
    return kNames[static_cast<int>(way.param)];
}

INSTANTIATE_TEST_SUITE_P(, PauseWays,
                         ::testing::Values(PauseWay::Escape, PauseWay::PauseButton,
                                           PauseWay::FocusLost),
                         NameOf);

TEST_F(Pausing, ThePauseButtonNeitherAimsNorFiresAndEveryButtonClicks) {
    StartPlaying();
    math::Vec2 button = CentreOf("Canvas/PauseButton");
    input().PointerDown(button);
    Frames(5);
    EXPECT_FALSE(cannon()->lineRenderer->enabled());
    input().PointerUp(button);
    Frames(5);
    EXPECT_TRUE(menu_->IsPaused());
    EXPECT_FALSE(cannon()->IsShooting());
    Tap(CentreOf("Canvas/PauseMenu/Panel/Card/Resume"));
    Tap(CentreOf("Canvas/RetryButton"));
    EXPECT_EQ(Clicks(), 3);
}

TEST_F(Pausing, RetryFromTheMenuPlaysTheLevelAgainWithTimeRunning) {
    StartPlaying();
    Ref<Level> before(level());
    PressEscape();
    Tap(CentreOf("Canvas/PauseMenu/Panel/Card/Retry"));
    FramesUntilNewLevel(10);
    EXPECT_FALSE(before);
    ASSERT_NE(level(), nullptr);
    EXPECT_EQ(manager_->GetPlayData().levelIndex, 2);
    EXPECT_FALSE(menu_->IsPaused());
    EXPECT_EQ(Time::timeScale(), 1.f);
}

TEST_F(Pausing, SoundAndReducedMotionAreSwitchedAndKeptForTheNextSession) {
    StartPlaying();
    auto* sound = Find("Canvas/PauseMenu/Panel/Card/Sound/Label")->GetComponent<Text>();
    auto* motion = Find("Canvas/PauseMenu/Panel/Card/Motion/Label")->GetComponent<Text>();
    EXPECT_EQ(sound->text, "SOUND: ON");
    EXPECT_EQ(motion->text, "REDUCED MOTION: OFF");
    EXPECT_EQ(AudioListener::volume(), 1.f);
    EXPECT_FALSE(Accessibility::ReducedMotion());

    PressEscape();
    Tap(CentreOf("Canvas/PauseMenu/Panel/Card/Sound"));
    Tap(CentreOf("Canvas/PauseMenu/Panel/Card/Motion"));
    EXPECT_EQ(sound->text, "SOUND: OFF");
    EXPECT_EQ(motion->text, "REDUCED MOTION: ON");
    EXPECT_EQ(AudioListener::volume(), 0.f);
    EXPECT_TRUE(Accessibility::ReducedMotion());

    // With reduced motion the camera does not shake.
    Camera* camera = manager_->GetCameraManager()->MainCamera();
    Tap(CentreOf("Canvas/PauseMenu/Panel/Card/Resume"));
    manager_->GetCameraManager()->Shake();
    Vec3 still = camera->transform()->localPosition();
    for (int i = 0; i < 6; ++i) {
        Frames(1);
        EXPECT_EQ(camera->transform()->localPosition(), still);
    }

    // The choices are in the settings store, and the next session starts with them.
    Relaunch();
    EXPECT_EQ(Settings::GetInt(PlayerSettings::kSoundKey, -1), 0);
    EXPECT_EQ(Settings::GetInt(PlayerSettings::kReducedMotionKey, -1), 1);
    StartGame(2);
    EXPECT_EQ(AudioListener::volume(), 0.f);
    EXPECT_TRUE(Accessibility::ReducedMotion());
    EXPECT_EQ(Find("Canvas/PauseMenu/Panel/Card/Sound/Label")->GetComponent<Text>()->text,
              "SOUND: OFF");
}

TEST_F(Pausing, WithFullMotionTheCameraShakes) {
    StartPlaying();
    Camera* camera = manager_->GetCameraManager()->MainCamera();
    manager_->GetCameraManager()->Shake();
    Vec3 still = camera->transform()->localPosition();
    bool moved = false;
    for (int i = 0; i < 6; ++i) {
        Frames(1);
        moved = moved || camera->transform()->localPosition() != still;
    }
    EXPECT_TRUE(moved);
}

}  // namespace
