// Every level of the shipped table as the player sees it: the balls fall into the cannon wholly on
// screen and wait in its magazine side by side, the cannon's rail stays between the walls, and
// neither a freed character nor the shards of a broken cuff sink through the floor or leave past
// the walls.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BuildPaths.h"
#include "balls/BallBase.h"
#include "balls/BallManager.h"
#include "balls/PipeCannon.h"
#include "camera/CameraManager.h"
#include "game/GameManager.h"
#include "game/Level.h"
#include "game/LevelTable.h"
#include "game/Main.h"
#include "game/PlayData.h"
#include "gimmicks/RagdollRestraint.h"
#include "humans/HumanBase.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics3d/FixedJoint.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/resources/Resources.h"
#include "platform/runtime/Screen.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"
#include "platform/serialize/SceneLoader.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

using namespace engine;

namespace {

// The frames in which a level's balls drop from their starts into the cannon's magazine.
constexpr int kDropFrames = 40;

// Between a level's two walls and above its floor, from their 2D colliders' inner faces.
struct Field {
    // World coordinates: left and right are x values, floorTop is a y value.
    float left = 0, right = 0, floorTop = 0;
};

// Takes a path of names separated by slashes, starting below the level's root; null when nothing
// lies there.
GameObject* Child(GameObject& level, std::string_view path) {
    Transform* found = level.transform()->Find(path);
    return found ? found->gameObject() : nullptr;
}

// Empty when a wall or the floor is missing. Each of the three must carry a BoxCollider2D, and its
// box is taken as centred on the object and not rotated, since only position, size and scale enter
// the sums.
std::optional<Field> FieldOf(GameObject& level) {
    GameObject* left = Child(level, "Scenery/WallLeft");
    GameObject* right = Child(level, "Scenery/WallRight");
    GameObject* floor = Child(level, "Scenery/Floor");
    if (!left || !right || !floor) return std::nullopt;
    // The side is +1 for the left wall, whose inner face lies to its right, and -1 for the right
    // wall. A left wall at x = -5 with a box 1 wide and a scale of 2 has a half width of 1, so its
    // inner face is at -4.
    auto inner = [](GameObject* wall, float side) {
        auto* box = wall->GetComponent<BoxCollider2D>();
        float half = box->size().x * wall->transform()->lossyScale().x / 2;
        return wall->transform()->position().x + side * half;
    };
    auto* floorBox = floor->GetComponent<BoxCollider2D>();
    float floorTop = floor->transform()->position().y +
                     floorBox->size().y * floor->transform()->lossyScale().y / 2;
    return Field{inner(left, +1), inner(right, -1), floorTop};
}

// Offers two ways to go through the table: ForEachLevelAlone puts the bare level into the
// fixture's engine, for checks of scenery and physics, while ForEachLevelInPlay starts the whole
// game at each entry, for checks that need its camera and balls.
class LevelFraming : public testing_support::EngineTest {
protected:
    LevelFraming() { Resources::SetRoot(GAME_SOURCE_ASSETS); }

    std::shared_ptr<NewGame::LevelTable> Table() {
        return Resources::Load<NewGame::LevelTable>("levels/table.json");
    }
    GameObject* InstantiateLevel(int index) {
        auto tpl = Resources::Load<ObjectTemplate>(Table()->levelMetaDataList[index].loadPath);
        return tpl ? Instantiate(*tpl, {0, 0, 0}, Quat::Identity()) : nullptr;
    }
    /// A fresh game whose save stands at table entry `index`, its data in `data`; the game
    /// manager once its level is built, or null.
    NewGame::GameManager* PlayFromEntry(int index, const testing_support::TempFolder& data) {
        // The old engine is destroyed before the new one is made, so the two never exist together.
        // The save must be written after the data folder is set and before the scene loads,
        // because the saved index is what picks the level.
        engine_.reset();
        engine_ = std::make_unique<Engine>();
        DataFolder::SetOverride(data.path());
        NewGame::PlayData saved;
        saved.levelIndex = index;
        saved.Save();
        if (!SceneLoader::LoadSceneNow("scenes/game.json")) return nullptr;
        Frames(1);
        NewGame::GameManager* manager = NewGame::Main::GameManager();
        return manager && manager->CurrentLevel() ? manager : nullptr;
    }
    /// Runs `check` on each level of the table built on its own in the scene, with its field;
    /// the level is destroyed after.
    void ForEachLevelAlone(const std::function<void(GameObject& level, const Field&)>& check) {
        // A failed ASSERT in this loop ends it and skips the remaining levels. One inside the
        // check only leaves the check, so the level is still destroyed and the next one follows.
        for (int i = 0; i < Table()->Count(); ++i) {
            SCOPED_TRACE(Table()->levelMetaDataList[i].loadPath);
            GameObject* level = InstantiateLevel(i);
            ASSERT_NE(level, nullptr);
            std::optional<Field> field = FieldOf(*level);
            ASSERT_TRUE(field) << "a level has Scenery/WallLeft, WallRight and Floor";
            check(*level, *field);
            // Destroyed at once, not at a later frame, so that the next level is built without
            // this one's walls and bodies around it.
            Object::DestroyImmediate(level);
        }
    }
    /// Runs `check` on a fresh game started at each entry of the table, once its level is built.
    void ForEachLevelInPlay(const std::function<void(NewGame::GameManager& manager)>& check) {
        // The paths are copied first because every pass replaces the engine; the loop then needs
        // nothing from the table.
        std::vector<std::string> levels;
        for (const auto& entry : Table()->levelMetaDataList) levels.push_back(entry.loadPath);
        for (int i = 0; i < static_cast<int>(levels.size()); ++i) {
            SCOPED_TRACE(levels[i]);
            // Declared outside the engine's life on purpose: the engine is reset at the end of the
            // pass, before this folder goes. After the last pass the fixture holds no engine.
            testing_support::TempFolder data;
            NewGame::GameManager* manager = PlayFromEntry(i, data);
            ASSERT_TRUE(manager);
            check(*manager);
            engine_.reset();
        }
    }
};

}  // namespace

TEST_F(LevelFraming, TheRailOfEveryCannonStaysBetweenTheWalls) {
    ForEachLevelAlone([](GameObject& level, const Field& field) {
        GameObject* rail = Child(level, "PipeCannon/Rail");
        if (!rail) return;  // a level without a cannon
        auto* filter = rail->GetComponent<MeshFilter>();
        ASSERT_TRUE(filter && filter->sharedMesh());
        Bounds local = filter->sharedMesh()->bounds();
        // A mirrored or half-turned rail swaps its two corners in x, hence the min and max below.
        float lo = rail->transform()->TransformPoint(local.min()).x;
        float hi = rail->transform()->TransformPoint(local.max()).x;
        EXPECT_GE(std::min(lo, hi), field.left);
        EXPECT_LE(std::max(lo, hi), field.right);
    });
}

TEST_F(LevelFraming, AFreedCharacterComesToRestOnTheFloorBetweenTheWalls) {
    ForEachLevelAlone([this](GameObject& level, const Field& field) {
        // The character hangs from its cuffs for a few frames before it is let go.
        Frames(5);
        // Every cuff broken at once: the character falls free, as when a level is completed.
        std::vector<FixedJoint*> pins;
        level.GetComponentsInChildren(pins);
        // Removes the joints themselves, without a shot or damage to the cuffs. They were gathered
        // into a list first, so the hierarchy is not being walked while it changes.
        for (FixedJoint* pin : pins) Object::DestroyImmediate(pin);
        Frames(6 * 60);
        std::vector<Rigidbody*> bodies;
        level.GetComponentInChildren<HumanBase>()->gameObject()->GetComponentsInChildren(bodies);
        for (Rigidbody* body : bodies) {
            // Physics does not move a kinematic body, so its place says nothing about the fall.
            if (body->isKinematic()) continue;
            SCOPED_TRACE(body->gameObject()->name());
            // This is the origin of the body, not its outline: a limb may touch the floor or a
            // wall as long as its origin stays inside.
            Vec3 at = body->transform()->position();
            EXPECT_GT(at.y, field.floorTop);
            EXPECT_GT(at.x, field.left);
            EXPECT_LT(at.x, field.right);
        }
    });
}

TEST_F(LevelFraming, TheShardsOfABrokenCuffStayInsideTheField) {
    auto effect = Resources::Load<ObjectTemplate>("effects/RestraintBreakEffect.json");
    ASSERT_NE(effect, nullptr);
    ForEachLevelAlone([&](GameObject& level, const Field& field) {
        Frames(1);
        std::vector<GameObject*> bursts;
        for (RagdollRestraint* cuff : level.GetComponentsInChildren<RagdollRestraint>())
            bursts.push_back(Instantiate(*effect, cuff->transform()->position(), Quat::Identity()));
        // Most of the burst's life: the shards have flown, fallen and bounced.
        Frames(70);
        // The bursts are still used through plain pointers here, so the frames run above must stay
        // fewer than a burst lives.
        for (GameObject* burst : bursts) {
            std::vector<Rigidbody*> shards;
            burst->GetComponentsInChildren(shards);
            ASSERT_FALSE(shards.empty());
            for (Rigidbody* shard : shards) {
                SCOPED_TRACE(shard->gameObject()->name());
                Vec3 at = shard->transform()->position();
                EXPECT_GT(at.x, field.left);
                EXPECT_LT(at.x, field.right);
                EXPECT_GT(at.y, field.floorTop);
            }
        }
        // ForEachLevelAlone destroys only the level, so the bursts have to be cleared here or
        // their shards would fly on into the next one.
        for (GameObject* burst : bursts) Object::DestroyImmediate(burst);
    });
}

TEST_F(LevelFraming, EveryLevelsBallsDropIntoTheCannonWhollyOnScreen) {
    ForEachLevelInPlay([this](NewGame::GameManager& manager) {
        Camera* camera = manager.GetCameraManager()->MainCamera();
        BallManager* balls = manager.CurrentLevel()->ballManagerRef();
        ASSERT_TRUE(camera && balls);
        // The frame is stepped after the checks, so the first pass sees the balls where they
        // start, before they have dropped further.
        for (int frame = 0; frame < kDropFrames; ++frame, Frames(1)) {
            for (const Ref<BallBase>& ref : balls->AllBalls()) {
                BallBase* ball = ref.get();
                // A reference in the list can be empty, and such an entry is skipped.
                if (!ball) continue;
                auto* circle = ball->GetComponent<CircleCollider2D>();
                // The x scale stands for the whole ball, which holds while balls are scaled
                // evenly.
                float radius = circle->radius() * ball->transform()->lossyScale().x;
                Vec3 at = ball->transform()->position();
                // The ball's rightmost, leftmost, top and bottom points: at (1, 5) with radius 0.5
                // it reaches x from 0.5 to 1.5 and y from 4.5 to 5.5. Checking the centre alone
                // would pass a ball half off the screen.
                for (Vec3 edge : {at + Vec3{radius, 0, 0}, at - Vec3{radius, 0, 0},
                                  at + Vec3{0, radius, 0}, at - Vec3{0, radius, 0}}) {
                    Vec3 seen = camera->WorldToScreenPoint(edge);
                    ASSERT_GE(seen.x, 0) << ball->gameObject()->name() << " at frame " << frame;
                    ASSERT_LE(seen.x, float(Screen::width())) << ball->gameObject()->name();
                    ASSERT_GE(seen.y, 0) << ball->gameObject()->name() << " at frame " << frame;
                    ASSERT_LE(seen.y, float(Screen::height()))
                        << ball->gameObject()->name() << " at frame " << frame;
                }
            }
        }
    });
}

TEST_F(LevelFraming, EveryLevelsMagazineHoldsItsBallsSideBySideBetweenTheWalls) {
    ForEachLevelInPlay([this](NewGame::GameManager& manager) {
        GameObject* level = manager.CurrentLevel()->gameObject();
        std::optional<Field> field = FieldOf(*level);
        ASSERT_TRUE(field);
        auto* cannon = level->GetComponentInChildren<PipeCannon>();
        BallManager* balls = manager.CurrentLevel()->ballManagerRef();
        // A level without a cannon or ball manager has no magazine to check.
        if (!cannon || !balls) return;
        size_t total = balls->AllBalls().size();
        // Stops as soon as every ball is queued, and after 160 frames at the latest; a ball that
        // never arrives then shows up in the size check below.
        for (int frame = 0; frame < 4 * kDropFrames && cannon->MagazineQueue().size() < total;
             ++frame)
            Frames(1);
        // Taken by reference, which is enough because no frame runs while it is read.
        const PipeCannon::BallQueue& queue = cannon->MagazineQueue();
        ASSERT_EQ(queue.size(), total) << "every ball waits in the cannon";
        for (size_t k = 0; k < queue.size(); ++k) {
            BallBase* ball = queue[k].get();
            ASSERT_NE(ball, nullptr);
            float radius = ball->GetComponent<CircleCollider2D>()->radius() *
                           ball->transform()->lossyScale().x;
            Vec3 at = ball->transform()->position();
            EXPECT_GE(at.x - radius, field->left) << ball->gameObject()->name();
            EXPECT_LE(at.x + radius, field->right) << ball->gameObject()->name();
            // The first ball has none ahead of it, so only its distance to the walls counts.
            if (k == 0) continue;
            // Needs no null check of its own: the previous pass would have left the check on an
            // empty entry.
            Vec3 ahead = queue[k - 1]->transform()->position();
            // Twice this ball's radius is the touching distance for balls of equal size. With a
            // radius of 0.3, centres 0.6 apart pass and 0.55 apart fail.
            EXPECT_GE(Vec3::Distance(at, ahead), 2 * radius)
                << ball->gameObject()->name() << " overlaps the ball ahead of it";
        }
    });
}
