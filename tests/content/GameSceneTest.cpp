// The shipped game scene, run headless: the level loop plays through the shipped level table,
// every level keeps its balls on screen, the retry button and the touch surface each get their
// own presses, and the pooled effects switch themselves off when done.
#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "analytics/CpiTestKit.h"
#include "balls/BallBase.h"
#include "balls/PipeCannon.h"
#include "camera/CameraManager.h"
#include "content/OutOfReachRestraint.h"
#include "game/AllClearedScreen.h"
#include "game/EffectManager.h"
#include "game/GameManager.h"
#include "game/GameSettings.h"
#include "game/Level.h"
#include "game/LevelTable.h"
#include "game/Main.h"
#include "game/PlayData.h"
#include "game/UIManager.h"
#include "gimmicks/RagdollRestraint.h"
#include "platform/core/FindObjects.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/resources/Resources.h"
#include "platform/runtime/Random.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"
#include "platform/serialize/SceneLoader.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Settings.h"
#include "platform/ui/AnimationPlayer.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

using namespace engine;
using namespace NewGame;

namespace {

constexpr const char* kScene = "scenes/game.json";
constexpr const char* kTable = "levels/table.json";

class GameScene : public testing_support::EngineTest {
protected:
    GameScene() {
        Resources::SetRoot(GAME_SOURCE_ASSETS);
        DataFolder::SetOverride(data_.path());
        EventSystem::SetPointerSource([this] { return pointer_; });
    }
    // The engine goes before the data folder it may still write into.
    ~GameScene() override { engine_.reset(); }

    // A fresh engine running the scene from the saved level `savedIndex`.
    void StartGame(int savedIndex = 0) {
        Relaunch();
        EventSystem::SetPointerSource([this] { return pointer_; });
        Random::InitState(7);
        PlayData saved;
        saved.levelIndex = savedIndex;
        saved.Save();
        ASSERT_TRUE(SceneLoader::LoadSceneNow(kScene)) << log_.Dump();
        Frames(1);
        manager_ = Main::GameManager();
        ASSERT_NE(manager_, nullptr) << log_.Dump();
        ASSERT_NE(manager_->CurrentLevel(), nullptr) << log_.Dump();
    }
    Level* level() const { return manager_->CurrentLevel(); }
    int SavedIndex() const { return PlayData::Load(1).levelIndex; }
    bool CompletionShown() const {
        return manager_->GetUIManager()->LevelCompleteAnimation()->gameObject()->activeSelf();
    }
    int Problems() const {
        return log_.Count(LogLevel::Warning) + log_.Count(LogLevel::Error) +
               log_.Count(LogLevel::Exception);
    }
    // The scene object at a slash path whose first part names a root.
    static GameObject* Find(const std::string& path) {
        std::string rootName = path.substr(0, path.find('/'));
        Scene& scene = Engine::Current()->Scenes().Active();
        for (size_t i = 0; i < scene.rootCount(); ++i) {
            GameObject* root = scene.root(i);
            if (root->name() != rootName) continue;
            if (rootName.size() == path.size()) return root;
            Transform* t = root->transform()->Find(path.substr(rootName.size() + 1));
            return t ? t->gameObject() : nullptr;
        }
        return nullptr;
    }
    static math::Vec2 CentreOf(const std::string& path) {
        auto corners = Find(path)->GetComponent<RectTransform>()->GetWorldCorners();
        return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    }
    // A mouse click at `p` (pixels from the bottom left), one frame per step.
    void Click(math::Vec2 p) {
        pointer_ = {true, true, true, false, p};
        Frames(1);
        pointer_ = {true, false, false, true, p};
        Frames(1);
        pointer_ = {true, false, false, false, p};
        Frames(1);
    }
    // Aims the cannon at the first restraint that still holds and fires. The cannon aims at the
    // pointer's world point halfway between the clip planes, so the press goes where that point
    // lies on the line from the cannon through the restraint. Shots fall under their aim, so
    // each try aims a little higher than the one before, as a player would.
    void ShootAtARestraint() {
        if (!level()) return;
        auto* cannon = level()->GetComponentInChildren<PipeCannon>();
        std::vector<RagdollRestraint*> restraints;
        level()->gameObject()->GetComponentsInChildren(restraints);
        auto holding = std::find_if(restraints.begin(), restraints.end(),
                                    [](RagdollRestraint* r) { return !r->IsDestroyed(); });
        if (!cannon || holding == restraints.end()) return;
        Camera* camera = manager_->GetCameraManager()->MainCamera();
        Vec3 target = (*holding)->transform()->position();
        target.y += 0.4f * static_cast<float>(shots_++ % 4);
        Vec3 aim = target;
        aim.z =
            camera->transform()->position().z + (camera->nearClipPlane + camera->farClipPlane) / 2;
        math::Vec2 at = camera->WorldToScreenPoint(aim).xy();
        auto& input = engine_->System<InputSystem>();
        input.PointerDown(at);
        Frames(2);
        input.PointerUp(at);
    }
    void FramesUntilNewLevel(Level* old, int limit) {
        Ref<Level> before(old);  // reads as none once the old level is gone
        for (int i = 0; i < limit && level() == before.get(); ++i) Frames(1);
    }

    testing_support::TempFolder data_;
    GameManager* manager_ = nullptr;
    PointerSample pointer_;
    int shots_ = 0;
};

}  // namespace

TEST_F(GameScene, PlaysThroughTheLevelTableAndStartsItAgain) {
    auto table = Resources::Load<LevelTable>(kTable);
    ASSERT_NE(table, nullptr);
    ASSERT_GE(table->Count(), 2);
    StartGame();
    // The kit placed in the scene is the one Main reports to; the launcher made no second one.
    std::vector<Brisquel::HyperCasual::CpiTestKit*> kits;
    FindObjectsOfType(kits, true);
    ASSERT_EQ(kits.size(), 1u);
    EXPECT_EQ(Main::CpiTestKit(), kits[0]);

    std::vector<std::string> played;
    Ref<Level> current;
    int completionFrames = 0;
    int allClearedShown = 0;
    int framesInLevel = 0;
    // The loop, not the levels, is under test here (the computer player's test proves that each
    // level can be won): a level still in play after a few aimed shots is completed by force.
    constexpr int kShotFrames = 100;
    for (int frame = 0; frame < 60 * 6 * (table->Count() + 1); ++frame) {
        if (level() && level() != current.get()) {
            current = level();
            played.push_back(level()->gameObject()->name());
            framesInLevel = 0;
        }
        completionFrames += CompletionShown();
        // After the table's last level the all-cleared screen waits for its button.
        if (manager_->GetAllClearedScreen()->IsShowing()) {
            ++allClearedShown;
            if (allClearedShown == 30) Click(CentreOf("Canvas/AllCleared/Screen/PlayAgain"));
        }
        if (frame % 45 == 0) ShootAtARestraint();
        if (++framesInLevel == kShotFrames && level() &&
            level()->CurrentState() == Level::State::Playing)
            manager_->ForceLevelComplete();
        Frames(1);
    }
    ASSERT_GT(played.size(), static_cast<size_t>(table->Count()));
    for (int i = 0; i <= table->Count(); ++i) {
        const Level* expected = table->LoadTemplate(i);
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(played[static_cast<size_t>(i)], expected->gameObject()->name()) << "level " << i;
    }
    EXPECT_GE(SavedIndex(), table->Count());
    EXPECT_GT(completionFrames, 60);
    EXPECT_GE(allClearedShown, 30) << "shown once, until its button was pressed";
    EXPECT_EQ(Problems(), 0) << log_.Dump();
}

TEST_F(GameScene, EveryLevelKeepsItsBallsOnScreenWhileTheyFallAndBounce) {
    auto table = Resources::Load<LevelTable>(kTable);
    ASSERT_NE(table, nullptr);
    for (int index = 0; index < table->Count(); ++index) {
        SCOPED_TRACE("level " + std::to_string(index));
        StartGame(index);
        const Level* played = level();
        // However the level goes, it stays on screen for longer than this.
        const GameSettings* settings = Main::GameSettings();
        ASSERT_NE(settings, nullptr);
        float onScreen = settings->LevelCompleteDelay() + settings->LevelCompleteDuration();
        Frames(std::min(200, static_cast<int>(onScreen * 60) - 5));
        ASSERT_EQ(level(), played);
        Camera* camera = manager_->GetCameraManager()->MainCamera();
        ASSERT_NE(camera, nullptr);
        std::vector<BallBase*> balls;
        level()->gameObject()->GetComponentsInChildren(balls);
        EXPECT_FALSE(balls.empty()) << "the hardest levels give a single ball";
        const PipeCannon* cannon = level()->GetComponentInChildren<PipeCannon>();
        ASSERT_NE(cannon, nullptr);
        for (BallBase* ball : balls) {
            SCOPED_TRACE(ball->gameObject()->name());
            Vec3 at = ball->transform()->position();
            Vec3 view = camera->WorldToViewportPoint(at);
            EXPECT_GT(view.x, 0.f);
            EXPECT_LT(view.x, 1.f);
            EXPECT_GT(view.y, 0.f);
            EXPECT_LT(view.y, 1.f);
            EXPECT_LE(at.y, cannon->Muzzle().y + 0.01f) << "it fell into the cannon or past it";
        }
        EXPECT_EQ(log_.Count(LogLevel::Info, "ResetPosition"), 0)
            << "no ball strayed from the playfield";
        EXPECT_EQ(Problems(), 0) << log_.Dump();
        log_.Clear();
    }
}

TEST_F(GameScene, TheRetryButtonAndTheRestOfTheScreenEachGetTheirOwnPresses) {
    // A restraint that nothing breaks keeps the first level in play.
    auto first = Resources::Load<ObjectTemplate>(
        Resources::Load<LevelTable>(kTable)->levelMetaDataList[0].loadPath);
    ASSERT_NE(first, nullptr);
    GameObject* gimmicks = FindBelow(first->mutableRoot(), "Gimmicks");
    ASSERT_NE(gimmicks, nullptr);
    content_test::AddRestraintOutOfReach(*gimmicks);
    StartGame();
    Frames(5);
    Ref<Level> held(level());
    ASSERT_EQ(held->CurrentState(), Level::State::Playing);
    std::string heldName = held->gameObject()->name();

    std::vector<math::Vec3> presses;
    auto record = [&presses](math::Vec3 p) { presses.push_back(p); };
    manager_->OnPointerDownAction = record;
    GameObject* button = Find("Canvas/RetryButton");
    ASSERT_NE(button, nullptr);
    auto corners = button->GetComponent<RectTransform>()->GetWorldCorners();
    Click({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
    FramesUntilNewLevel(held.get(), 5);
    ASSERT_FALSE(held) << "the retry reloads the level";
    ASSERT_NE(level(), nullptr);
    EXPECT_EQ(level()->gameObject()->name(), heldName);
    EXPECT_EQ(SavedIndex(), 0);
    EXPECT_TRUE(presses.empty()) << "the button's press stays with the button";

    manager_->OnPointerDownAction = record;  // every load empties it
    Click({360, 500});
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0].x, 360.f);
    EXPECT_EQ(presses[0].y, 500.f);
    EXPECT_EQ(Problems(), 0) << log_.Dump();
}

TEST_F(GameScene, EffectsComeFromTheirPoolsAndGoBackWhenTheyHaveFinished) {
    StartGame();
    EffectManager* effects = manager_->GetEffectManager();
    ASSERT_EQ(effects->transform()->childCount(), 20u);
    for (const char* name : {"HitMagicalStars_Rainbow", "ConfettiEffect"}) {
        SCOPED_TRACE(name);
        GameObject* shown = effects->SetWorld(name, {0, 1, 0});
        ASSERT_NE(shown, nullptr);
        Frames(1);
        auto* particles = shown->GetComponent<ParticleSystem>();
        ASSERT_NE(particles, nullptr);
        EXPECT_GT(particles->particleCount(), 5) << "a real burst";
        int frames = 1;
        for (; frames < 60 * 5 && shown->activeSelf(); ++frames) Frames(1);
        EXPECT_FALSE(shown->activeSelf()) << "the effect switches itself off";
        EXPECT_GT(frames, 20);
        EXPECT_EQ(effects->SetWorld(name, {1, 0, 0}), shown) << "the finished copy is used again";
    }
    EXPECT_EQ(effects->transform()->childCount(), 20u);
    EXPECT_EQ(Problems(), 0) << log_.Dump();
}
