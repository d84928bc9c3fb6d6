// The aim guide's dotted path against the real flight, on every level of the shipped table:
// the first ball of a volley goes where the guide said, step for step, up to its first contact.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "balls/AimGuide.h"
#include "balls/BallBase.h"
#include "balls/PipeCannon.h"
#include "content/OutOfReachRestraint.h"
#include "game/GameManager.h"
#include "game/Level.h"
#include "game/LevelTable.h"
#include "game/Main.h"
#include "game/PlayData.h"
#include "game/autoplay/ScreenAim.h"
#include "math/Angles.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/Collision2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/resources/Resources.h"
#include "platform/runtime/Random.h"
#include "platform/serialize/SceneLoader.h"
#include "platform/storage/DataFolder.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

using namespace engine;
using namespace NewGame;

namespace {

constexpr float kSameSpot = 1e-4f;

// Notes the frame of the first solid contact its ball makes with anything but another ball.
class FirstContactNote : public Component {
public:
    int frame = -1;
    std::string with;
    bool fixed = false;  // what it met held still: no body, or a static one, and not moved
    // Where the level's colliders stood when the path was foreseen: a trembling face has no body
    // but shakes its collider about, so it only holds still if it is where it was.
    std::map<const GameObject*, Vec3> foreseenAt;
    void OnCollisionEnter2D(const Collision2D& contact) override {
        if (frame >= 0 || contact.gameObject()->GetComponent<BallBase>()) return;
        frame = static_cast<int>(Time::frameCount());
        with = contact.gameObject()->name();
        const Rigidbody2D* body = contact.rigidbody();
        auto seen = foreseenAt.find(contact.gameObject());
        bool stayed =
            seen != foreseenAt.end() &&
            Vec3::Distance(seen->second, contact.gameObject()->transform()->position()) < 1e-6f;
        fixed = (!body || body->bodyType() == RigidbodyType2D::Static) && stayed;
    }
};

struct Shot {
    std::vector<math::Vec2> foreseen;
    int firstContact = -1;
    std::vector<math::Vec2> flown;  // the ball after each fixed step from the shot
    int flownContact = -1;          // the step of the flight's own first contact
    std::string flownWith;
    bool flownHitFixed = false;
};

class GuideFlight : public testing_support::EngineTest {
protected:
    GuideFlight() {
        Resources::SetRoot(GAME_SOURCE_ASSETS);
        DataFolder::SetOverride(data_.path());
    }
    ~GuideFlight() override { engine_.reset(); }

    // One fixed step per frame, so that the frames read the ball after every step.
    void Steps(int n) { Frames(n, Time::fixedDeltaTime()); }

    void StartLevel(int savedIndex) {
        Random::InitState(5);
        content_test::HoldTableLevelInPlay(static_cast<size_t>(savedIndex));
        if (testing::Test::HasFatalFailure()) return;
        PlayData saved;
        saved.levelIndex = savedIndex;
        saved.Save();
        ASSERT_TRUE(SceneLoader::LoadSceneNow("scenes/game.json"));
        Steps(1);
        ASSERT_NE(Main::GameManager(), nullptr);
        Level* level = Main::GameManager()->CurrentLevel();
        ASSERT_NE(level, nullptr);
        cannon_ = level->GetComponentInChildren<PipeCannon>();
        ASSERT_NE(cannon_, nullptr);
        guide_ = cannon_->GetComponent<AimGuide>();
        ASSERT_NE(guide_, nullptr);
        // The balls drop into the cannon.
        for (int i = 0; i < 300 && cannon_->MagazineQueue().size() < 1; ++i) Steps(1);
        Steps(30);
        ASSERT_FALSE(cannon_->MagazineQueue().empty());
    }

    // Aims at `angle`, keeps what the guide foresees in the last held frame, fires, and follows
    // the first ball for as many steps as the guide foresaw.
    std::optional<Shot> Fire(float angle) {
        std::optional<math::Vec2> at = ScreenPointAiming(*cannon_, angle);
        if (!at) return std::nullopt;
        auto& input = engine_->System<InputSystem>();
        input.PointerDown(*at);
        Steps(8);
        Shot shot;
        shot.foreseen = guide_->Path();
        shot.firstContact = guide_->FirstContactStep();
        BallBase* ball = cannon_->MagazineQueue().front().get();
        auto* note = ball->gameObject()->AddComponent<FirstContactNote>();
        for (Collider2D* collider :
             Main::GameManager()->CurrentLevel()->GetComponentsInChildren<Collider2D>())
            note->foreseenAt[collider->gameObject()] = collider->transform()->position();
        input.PointerUp(*at);
        Steps(1);  // the release fires the first ball at the end of this frame
        const int fired = static_cast<int>(Time::frameCount());
        for (size_t i = 0; i < shot.foreseen.size(); ++i) {
            Steps(1);
            shot.flown.push_back(ball->RB2D()->position());
        }
        shot.flownContact = note->frame < 0 ? -1 : note->frame - fired - 1;
        shot.flownWith = note->with;
        shot.flownHitFixed = note->fixed;
        return shot;
    }

    testing_support::TempFolder data_;
    PipeCannon* cannon_ = nullptr;
    AimGuide* guide_ = nullptr;
};

TEST_F(GuideFlight, TheFirstBallFliesThePathTheGuideShowsUpToItsFirstContact) {
    auto table = Resources::Load<LevelTable>("levels/table.json");
    ASSERT_NE(table, nullptr);
    const int levels = static_cast<int>(table->levelMetaDataList.size());
    for (int index = 0; index < levels; ++index) {
        for (float offset : {-15.f, 0.f, 12.f}) {
            SCOPED_TRACE("level " + std::to_string(index + 1) + ", " + std::to_string(offset) +
                         " degrees off the middle");
            StartLevel(index);
            if (HasFatalFailure()) return;
            std::optional<Shot> shot = Fire(cannon_->initialAngle + offset);
            ASSERT_TRUE(shot);
            ASSERT_GE(shot->firstContact, 0) << "the path reaches something";
            ASSERT_GE(shot->flownContact, 0) << "the ball reaches something";
            // What holds still is met where foreseen. What moves (the character turning to the
            // ball, spinning blades) has moved on by the frame of the release, and the character
            // reacts to the coming ball: the first of the two contacts ends the comparison.
            if (shot->flownHitFixed) {
                EXPECT_EQ(shot->flownContact, shot->firstContact) << "met " << shot->flownWith;
            }
            const int untilContact = std::min(shot->firstContact, shot->flownContact);
            for (int step = 0; step < untilContact; ++step) {
                math::Vec2 said = shot->foreseen[static_cast<size_t>(step)];
                math::Vec2 went = shot->flown[static_cast<size_t>(step)];
                ASSERT_NEAR(went.x, said.x, kSameSpot) << "step " << step;
                ASSERT_NEAR(went.y, said.y, kSameSpot) << "step " << step;
            }
            EXPECT_LT(static_cast<size_t>(shot->firstContact) + 1, shot->foreseen.size())
                << "the path goes on past its first contact: the bounce";
        }
    }
}

}  // namespace
