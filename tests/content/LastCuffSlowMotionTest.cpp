// The last cuff's slow motion in the shipped game, played through the engine's input: a shot at
// the first level's only cuff slows time and brings the camera in before the cuff breaks, and
// both come back whole afterwards, through a pause, a retry and the change to the next level;
// reduced motion turns it off, and the same input plays the same game.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "camera/CameraManager.h"
#include "content/PlayedGame.h"
#include "game/LastCuffSlowMotion.h"
#include "game/PlayerSettings.h"
#include "gimmicks/GimmickManager.h"
#include "gimmicks/RagdollRestraint.h"
#include "platform/core/Time.h"
#include "platform/physicshash/StateHashLog.h"
#include "platform/render/Camera.h"

using namespace engine;
using namespace NewGame;

namespace {

// What the frames of a shot showed, until the next level came or the frames ran out.
struct Watched {
    bool slowBeforeBreak = false;  // time ran slow while the cuff still held
    bool broke = false;
    float slowest = 1;
    float farthestCamera = 0;  // the camera's distance from its rest place
    double nextLevelAt = -1;   // game time at which the next level was first in play
};

class LastCuffMoment : public content_test::PlayedGame {
protected:
    // The first level, whose one cuff hangs straight below the cannon, with its balls loaded.
    void StartFirstLevel() {
        StartGame(0, /*held=*/false);
        Frames(90);
        ASSERT_NE(slowMotion(), nullptr);
        ASSERT_FALSE(cannon()->MagazineQueue().empty());
        rigPosition_ = rig()->position();
        rigRotation_ = rig()->rotation();
    }
    LastCuffSlowMotion* slowMotion() const {
        GameObject* o = Find("SlowMotion");
        return o ? o->GetComponent<LastCuffSlowMotion>() : nullptr;
    }
    CameraManager* cameraManager() const { return manager_->GetCameraManager(); }
    Transform* rig() const { return cameraManager()->transform(); }
    Transform* camera() const { return cameraManager()->MainCamera()->transform(); }
    const RagdollRestraint* cuff() const {
        return level()->gimmickManagerRef()->RagdollRestraints().front().get();
    }
    void FireStraightDown() {
        input().PointerDown(AimPoint());
        Frames(3);
        input().PointerUp(AimPoint());
    }
    // Frames until the slow motion runs at its slowest, at most `limit`.
    void FramesUntilSlowest(int limit) {
        for (int i = 0; i < limit && Time::timeScale() > 0.25f; ++i) Frames(1);
        ASSERT_EQ(Time::timeScale(), 0.25f);
    }
    Watched Watch(int frames) {
        Watched seen;
        Ref<Level> shot(level());
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            if (!shot) {
                if (seen.nextLevelAt < 0) seen.nextLevelAt = Time::timeAsDouble();
                continue;
            }
            seen.broke = cuff()->IsDestroyed();
            seen.slowBeforeBreak = seen.slowBeforeBreak || (!seen.broke && Time::timeScale() < 1);
            seen.slowest = std::min(seen.slowest, Time::timeScale());
            seen.farthestCamera = std::max(seen.farthestCamera, camera()->localPosition().Length());
        }
        return seen;
    }
    void PressEscape() {
        input().KeyDown(Key::Escape);
        Frames(1);
        input().KeyUp(Key::Escape);
        Frames(1);
    }
    // Normal time, the camera exactly where the level put it and nothing running.
    void ExpectAllAtRest() {
        EXPECT_EQ(Time::timeScale(), 1.f);
        EXPECT_FALSE(slowMotion()->IsRunning());
        EXPECT_FALSE(cameraManager()->IsFocused());
        EXPECT_EQ(camera()->localPosition(), (Vec3{0, 0, 0}));
        EXPECT_EQ(rig()->position(), rigPosition_);
        EXPECT_EQ(rig()->rotation(), rigRotation_);
    }

    Vec3 rigPosition_;
    Quat rigRotation_;
};

TEST_F(LastCuffMoment, TheLastCuffBreaksInSlowMotionAndTimeAndCameraComeBackWhole) {
    StartFirstLevel();
    FireStraightDown();
    Watched seen = Watch(60 * 8);
    EXPECT_TRUE(seen.broke);
    EXPECT_TRUE(seen.slowBeforeBreak) << "time slows before the ball reaches the cuff";
    EXPECT_EQ(seen.slowest, 0.25f);
    EXPECT_GT(seen.farthestCamera, 1.f) << "the camera came in on the cuff";
    ASSERT_GT(seen.nextLevelAt, 0) << "the next level came";
    ExpectAllAtRest();
}

TEST_F(LastCuffMoment, TheNextLevelComesAtTheGameTimeItWouldHaveWithoutSlowMotion) {
    // Slow frames cover whole frames of normal time, so what follows falls on the same times.
    double at[2] = {};
    for (bool reduced : {true, false}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "slow motion");
        if (!reduced) Relaunch();
        PlayerSettings::SetReducedMotion(reduced);
        StartFirstLevel();
        FireStraightDown();
        Watched seen = Watch(60 * 8);
        EXPECT_EQ(seen.slowest < 1, !reduced);
        at[reduced ? 0 : 1] = seen.nextLevelAt;
    }
    EXPECT_GT(at[0], 0);
    EXPECT_EQ(at[1], at[0]);
}

TEST_F(LastCuffMoment, ReducedMotionNeverSlowsTimeNorMovesTheCamera) {
    PlayerSettings::SetReducedMotion(true);
    StartFirstLevel();
    FireStraightDown();
    Watched seen = Watch(60 * 8);
    EXPECT_TRUE(seen.broke);
    EXPECT_EQ(seen.slowest, 1.f);
    EXPECT_EQ(seen.farthestCamera, 0.f);
    ExpectAllAtRest();
}

TEST_F(LastCuffMoment, APauseInTheMiddleHoldsItAndResumesIntoIt) {
    StartFirstLevel();
    FireStraightDown();
    FramesUntilSlowest(60);
    PressEscape();
    ASSERT_EQ(Time::timeScale(), 0.f) << "paused";
    Vec3 held = camera()->localPosition();
    Frames(120);
    EXPECT_EQ(Time::timeScale(), 0.f) << "the pause keeps time standing";
    EXPECT_EQ(camera()->localPosition(), held);
    EXPECT_TRUE(slowMotion()->IsRunning());
    PressEscape();
    EXPECT_EQ(Time::timeScale(), 0.25f) << "resumed into the slow motion";
    Watched rest = Watch(60 * 8);
    EXPECT_TRUE(rest.broke);
    ASSERT_GT(rest.nextLevelAt, 0);
    ExpectAllAtRest();
}

TEST_F(LastCuffMoment, ARetryInTheMiddleStartsTheLevelAgainAtNormalTimeAndCamera) {
    StartFirstLevel();
    FireStraightDown();
    FramesUntilSlowest(60);
    ASSERT_TRUE(cameraManager()->IsFocused());
    PressEscape();
    Ref<Level> before(level());
    Tap(CentreOf("Canvas/PauseMenu/Panel/Card/Retry"));
    FramesUntilNewLevel(10);
    ASSERT_FALSE(before) << "the level was made again";
    // From the new level's first frame on.
    ExpectAllAtRest();
    Frames(60);
    ExpectAllAtRest();
}

TEST_F(LastCuffMoment, TheSameInputPlaysTheSameGameWithSlowMotion) {
    std::vector<uint64_t> runs[2];
    for (std::vector<uint64_t>& hashes : runs) {
        if (&hashes != &runs[0]) Relaunch();
        StartFirstLevel();
        StateHashLog::Current()->Watch(
            1, [&hashes](uint64_t, uint64_t hash) { hashes.push_back(hash); });
        FireStraightDown();
        Watched seen = Watch(60 * 3);
        EXPECT_LT(seen.slowest, 1.f);
        EXPECT_TRUE(seen.broke);
    }
    ASSERT_GT(runs[0].size(), 50u);
    EXPECT_EQ(runs[1], runs[0]);
}

}  // namespace
