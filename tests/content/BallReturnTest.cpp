// Pacing between shots on every level of the table: a ball that comes to rest anywhere out of
// the cannon is on its way back at once, so the player never waits on a ball lying about.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "balls/BallBase.h"
#include "balls/PipeCannon.h"
#include "content/PlayedGame.h"
#include "game/autoplay/ScreenAim.h"
#include "platform/core/Time.h"

using namespace engine;
using namespace NewGame;

namespace {

// The longest a ball may stay in one place out of the cannon: its own wait, and a few frames, as
// the test and the ball each measure from where they first saw it stop.
constexpr double kLongestStay = 0.6;

class BallReturn : public content_test::PlayedGame, public ::testing::WithParamInterface<int> {
protected:
    std::vector<BallBase*> Balls() const {
        std::vector<BallBase*> balls;
        level()->gameObject()->GetComponentsInChildren(balls);
        return balls;
    }
    // Frames until the volley is over and every ball the level started with is loaded again
    // (or `cap` seconds), noting the longest a ball lay still out of the cannon.
    double AwaitEveryBall(double cap) {
        for (int i = 0; i < 600 && cannon()->IsShooting(); ++i) Frames(1);
        double start = Time::timeAsDouble();
        while (static_cast<int>(cannon()->MagazineQueue().size()) < startBalls_ &&
               Time::timeAsDouble() - start < cap) {
            Frames(1);
            for (BallBase* ball : Balls()) {
                if (ball->InitialPosition().y < cannon()->Muzzle().y) continue;  // a gate's copy
                Stay& stay = stays_[ball];
                Vec3 at = ball->transform()->position();
                if (ball->IsQueued || Vec3::Distance(at, stay.at) > ball->restingDistance) {
                    stay = {at, Time::timeAsDouble()};
                    continue;
                }
                longestStay_ = std::max(longestStay_, Time::timeAsDouble() - stay.since);
            }
        }
        return Time::timeAsDouble() - start;
    }

    int startBalls_ = 0;
    // Where each ball has stayed, and since when.
    struct Stay {
        Vec3 at;
        double since = 0;
    };
    std::map<const BallBase*, Stay> stays_;
    double longestStay_ = 0;
};

TEST_P(BallReturn, NoBallLiesStillOutOfTheCannon) {
    auto table = Resources::Load<LevelTable>("levels/table.json");
    if (GetParam() >= table->Count()) GTEST_SKIP() << "the table is shorter";
    StartGame(GetParam());
    startBalls_ = static_cast<int>(Balls().size());
    for (int i = 0; i < 300 && static_cast<int>(cannon()->MagazineQueue().size()) < startBalls_;
         ++i)
        Frames(1);
    std::string backAfter;
    for (float angle : {-104.f, -90.f, -76.f}) {
        std::optional<math::Vec2> at = ScreenPointAiming(*cannon(), angle);
        ASSERT_TRUE(at);
        input().PointerDown(*at);
        Frames(3);
        input().PointerUp(*at);
        Frames(2);
        backAfter += " " + std::to_string(AwaitEveryBall(12)).substr(0, 4);
    }
    EXPECT_LE(longestStay_, kLongestStay) << level()->gameObject()->name();
    RecordProperty("seconds_until_every_ball_is_back", backAfter);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, BallReturn, ::testing::Range(0, 16));

}  // namespace
