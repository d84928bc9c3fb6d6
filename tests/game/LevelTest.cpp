/*
 * Tests single levels and the table they come from, without the loop that plays them. The table
 * tests map an ever-growing index to an entry and a loop count, then load templates or place
 * instances under a parent. The level tests build small hierarchies by hand or from JSON and check
 * how a level completes, fails, finds its managers and releases the character's outline. The last
 * test covers the camera and canvas adjustment for narrow screens.
 */
#include <nlohmann/json.hpp>

#include "BuildPaths.h"
#include "game/Level.h"
#include "game/LevelTable.h"
#include "game/ScreenUtility.h"
#include "gimmicks/GimmickManager.h"
#include "humans/RagdollDynamicCollider2D.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/PolygonCollider2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/resources/Resources.h"
#include "platform/runtime/Screen.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"
#include "platform/ui/CanvasScaler.h"
#include "support/EngineFixture.h"

using namespace engine;
using namespace NewGame;

namespace {

class Levels : public testing_support::EngineTest {
protected:
    Levels() { Resources::SetRoot(TEST_DATA_DIR); }
    // Builds a table from paths alone; the second field of each entry stays empty, as these tests
    // do not use it.
    static LevelTable TableOf(std::vector<std::string> paths) {
        LevelTable t;
        for (auto& p : paths) t.levelMetaDataList.push_back({p, ""});
        return t;
    }
};

}  // namespace

TEST_F(Levels, TableIndicesTruncateTowardsZero) {
    LevelTable five = TableOf({"a", "b", "c", "d", "e"});
    struct Case {
        int index, actual, loops;
    };
    // With five entries, 7 gives 7 % 5 = 2 and 7 / 5 = 1. Negative indices keep the sign of C++
    // division: -6 gives remainder -1 and quotient -1, while -1 gives remainder -1 and quotient 0.
    // They are not wrapped to the end of the table.
    for (Case c :
         {Case{7, 2, 1}, Case{-1, -1, 0}, Case{-6, -1, -1}, Case{0, 0, 0}, Case{5, 0, 1}}) {
        EXPECT_EQ(five.GetActualLevelIndex(c.index), c.actual) << c.index;
        EXPECT_EQ(five.GetLoopCount(c.index), c.loops) << c.index;
    }
    LevelTable three = TableOf({"levels/held.json", "levels/free.json", "levels/held.json"});
    const char* expected[] = {"Held", "Free", "Held", "Held", "Free"};
    // Indices 3 and 4 run past the end and come back to entries 0 and 1.
    for (int i = 0; i < 5; ++i) {
        const Level* tpl = three.LoadTemplate(i);
        ASSERT_NE(tpl, nullptr);
        EXPECT_EQ(tpl->gameObject()->name(), expected[i]);
    }
    // With no entries there is nothing to divide by, so this case has to be caught before the
    // index is mapped.
    EXPECT_EQ(TableOf({}).LoadTemplate(0), nullptr) << "an empty table has no entry";
}

TEST_F(Levels, MissingOrRefusedEntriesWarnAndGiveNothing) {
    // The second path leads out of the resource folder. It is refused with the same warning as a
    // missing file, so callers have one failure to handle: a null result.
    LevelTable t = TableOf({"levels/nope.json", "../outside.json"});
    EXPECT_EQ(t.LoadTemplate(0), nullptr);
    EXPECT_EQ(log_.Count(LogLevel::Warning, "levels/nope.jsonが存在しません"), 1) << log_.Dump();
    EXPECT_EQ(t.Instantiate(1, nullptr), nullptr);
    EXPECT_EQ(log_.Count(LogLevel::Warning, "../outside.jsonが存在しません"), 1) << log_.Dump();
    EXPECT_EQ(LevelTable::Load("Missing"), nullptr);
    EXPECT_EQ(log_.Count(LogLevel::Warning, "LevelTables/Missingが存在しません"), 1);
}

TEST_F(Levels, InstantiateKeepsTheTemplatesLocalPlacementUnderTheParent) {
    GameObject* container = GameObject::Create("Levels");
    // The parent is moved away from the origin so that local and world position differ. A level
    // that kept its world position would show a local x of -3.
    container->transform()->SetPosition({3, 0, 0});
    LevelTable t = TableOf({"levels/free.json"});
    Level* level = t.Instantiate(0, container->transform());
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->transform()->parent(), container->transform());
    EXPECT_EQ(level->transform()->localPosition(), (Vec3{0, 0, 0}));
}

TEST_F(Levels, FailingRespectsEndlessAndCompletedLevels) {
    struct Case {
        bool infinite;
        Level::State before;
        bool result;
        Level::State after;
    };
    using S = Level::State;
    // An endless level refuses to fail and stays in play, and a completed one keeps its win.
    // Failing a level that has already failed still answers true, so a repeated call does no harm.
    const Case cases[] = {{false, S::Playing, true, S::Failed},
                          {true, S::Playing, false, S::Playing},
                          {false, S::Completed, false, S::Completed},
                          {false, S::Failed, true, S::Failed}};
    for (const Case& c : cases) {
        Level* level = GameObject::Create("L")->AddComponent<Level>();
        level->IsInfinite = c.infinite;
        level->SetCurrentState(c.before);
        EXPECT_EQ(level->TryFailed(), c.result);
        EXPECT_EQ(level->CurrentState(), c.after);
        // Called after each case, so it also has to get past the endless flag and the completed
        // state.
        level->ForceFailed();
        EXPECT_EQ(level->CurrentState(), S::Failed) << "ForceFailed ignores everything";
    }
}

TEST_F(Levels, ALevelWithoutRestraintsCompletesInItsFirstUpdateAndFetchKeepsSetReferences) {
    // "Second" is set in the template; the first manager in hierarchy order would be "First".
    auto tpl = ObjectTemplate::FromJson(Json::parse(R"({"name": "L",
        "components": [{"type": "Level", "gimmickManager": "Second"}],
        "children": [{"name": "First", "components": [{"type": "GimmickManager"}]},
                     {"name": "Second", "components": [{"type": "GimmickManager"}]},
                     {"name": "Balls", "components": [{"type": "BallManager"}]}]})"),
                                        "test/level.json");
    GameObject* o = Instantiate(*tpl);
    Level* level = o->GetComponent<Level>();
    // Fills the references the template left empty: the ball manager is looked up among the
    // children, while the gimmick manager that was named is not replaced by the first one found.
    level->Initialize();
    EXPECT_EQ(level->gimmickManagerRef()->gameObject()->name(), "Second")
        << "a set reference stays";
    EXPECT_NE(level->ballManagerRef(), nullptr) << "an empty one is fetched";
    Frames(1);
    EXPECT_EQ(level->CurrentState(), Level::State::Completed);
}

TEST_F(Levels, ALevelWithoutAGimmickManagerIsAContentErrorNeverAWin) {
    Level* level = GameObject::Create("Broken")->AddComponent<Level>();
    // Several frames, to show that the error is logged once and not repeated in each update.
    Frames(3);
    EXPECT_EQ(level->CurrentState(), Level::State::Playing);
    EXPECT_EQ(log_.Count(LogLevel::Error, "Level \"Broken\" has no GimmickManager"), 1)
        << log_.Dump();
}

TEST_F(Levels, ACompletedLevelLetsBallsThroughTheCharactersOutline) {
    GameObject* root = GameObject::Create("Level");
    GameObject* outline = GameObject::Create("Outline", root->transform());
    auto* body = outline->AddComponent<Rigidbody2D>();
    // Without gravity the outline stays in place, so only the ball moves and its final height
    // tells whether it was stopped.
    body->SetGravityScale(0);
    // The solid part reaches from x = -2 to 2 and from y = 0 to 1, straight below the ball that
    // starts at y = 3.
    outline->AddComponent<PolygonCollider2D>()->SetPath(0, {{-2, 0}, {2, 0}, {2, 1}, {-2, 1}});
    outline->AddComponent<BoxCollider2D>();
    outline->AddComponent<RagdollDynamicCollider2D>();
    GameObject* ball = GameObject::Create("Ball");
    ball->transform()->SetPosition({0, 3, 0});
    ball->AddComponent<Rigidbody2D>();
    ball->AddComponent<CircleCollider2D>()->SetRadius(0.25f);
    GameObject::Create("Gimmicks", root->transform())->AddComponent<GimmickManager>();
    root->AddComponent<Level>();  // no restraints: completed in its first update
    // 100 frames of 0.02 s are two seconds, time for the level to complete and for the ball to
    // fall past the outline.
    Frames(100, 0.02f);
    EXPECT_EQ(root->GetComponent<Level>()->CurrentState(), Level::State::Completed);
    EXPECT_TRUE(body->isKinematic());
    std::vector<Collider2D*> colliders;
    outline->GetComponents(colliders);
    // Both the polygon and the box must be found, or the loop below could pass without having
    // checked them.
    ASSERT_EQ(colliders.size(), 2u);
    for (Collider2D* c : colliders) EXPECT_FALSE(c->enabled());
    EXPECT_LT(ball->transform()->position().y, -1) << "the ball fell through the outline";
}

TEST_F(Levels, NarrowScreensWidenTheCameraAndMatchTheCanvasWidth) {
    auto* camera = GameObject::Create("cam")->AddComponent<Camera>();
    auto* scaler = GameObject::Create("canvas")->AddComponent<CanvasScaler>();
    struct Case {
        int w, h;
        bool changes;
    };
    // The limit is a ratio of 0.8, and 800 x 1000 lies exactly on it and stays unchanged. At 1080
    // x 1920 the ratio is 0.5625, so the field of view becomes 60 * 0.8 / 0.5625, about 85.3.
    for (Case c : {Case{800, 1000, false}, Case{799, 1000, true}, Case{1080, 1920, true}}) {
        Screen::SetSize(c.w, c.h);
        // Both values are set again for each case, since the call changes the camera and the
        // scaler in place.
        camera->fieldOfView = 60;
        scaler->matchWidthOrHeight = 1;
        ScreenUtility::AdjustCameraAndCanvasScaler(camera, scaler);
        float r = static_cast<float>(c.w) / static_cast<float>(c.h);
        EXPECT_FLOAT_EQ(camera->fieldOfView, c.changes ? 60 * 0.8f / r : 60) << c.w;
        EXPECT_EQ(scaler->matchWidthOrHeight, c.changes ? 0 : 1) << c.w;
    }
}
