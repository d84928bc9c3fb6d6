#pragma once

// The shipped game scene run headless and played through the engine's own input: presses,
// drags and releases go in as a window would give them and reach the user interface and the
// cannon by the paths they take in play.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "BuildPaths.h"
#include "balls/PipeCannon.h"
#include "content/OutOfReachRestraint.h"
#include "game/GameManager.h"
#include "game/Level.h"
#include "game/LevelTable.h"
#include "game/Main.h"
#include "game/PlayData.h"
#include "game/autoplay/ScreenAim.h"
#include "platform/core/Scene.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/resources/Resources.h"
#include "platform/runtime/Random.h"
#include "platform/serialize/ObjectTemplate.h"
#include "platform/serialize/SceneLoader.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

namespace content_test {

class PlayedGame : public testing_support::EngineTest {
protected:
    PlayedGame() {
        engine::Resources::SetRoot(GAME_SOURCE_ASSETS);
        engine::DataFolder::SetOverride(data_.path());
    }
    // The engine goes before the data folder it may still write into.
    ~PlayedGame() override { engine_.reset(); }

    /// The game from the saved level `savedIndex`, from a fresh save when it is 0 and `fresh`.
    /// With `held`, every level of the table gets a restraint no ball reaches, so that a level
    /// stays in play until the test completes it.
    void StartGame(int savedIndex = 0, bool held = true, bool fresh = false) {
        engine::Random::InitState(5);
        if (held) HoldEveryLevel();
        if (!fresh) {
            NewGame::PlayData saved;
            saved.levelIndex = savedIndex;
            saved.Save();
        }
        ASSERT_TRUE(engine::SceneLoader::LoadSceneNow("scenes/game.json")) << log_.Dump();
        Frames(1);
        manager_ = NewGame::Main::GameManager();
        ASSERT_NE(manager_, nullptr) << log_.Dump();
        ASSERT_NE(level(), nullptr) << log_.Dump();
    }
    NewGame::Level* level() const { return manager_->CurrentLevel(); }
    /// The saved index of the table's entry for level file `path` ("levels/Level11.json").
    static int IndexOf(const std::string& path) {
        auto table = engine::Resources::Load<NewGame::LevelTable>("levels/table.json");
        for (int i = 0; table && i < table->Count(); ++i)
            if (table->levelMetaDataList[static_cast<size_t>(i)].loadPath == path) return i;
        ADD_FAILURE() << path << " is not in the table";
        return 0;
    }
    PipeCannon* cannon() const {
        return level() ? level()->GetComponentInChildren<PipeCannon>() : nullptr;
    }
    engine::InputSystem& input() { return engine_->System<engine::InputSystem>(); }

    /// The scene object at a slash path whose first part names a root.
    static engine::GameObject* Find(const std::string& path) {
        std::string rootName = path.substr(0, path.find('/'));
        engine::Scene& scene = engine::Engine::Current()->Scenes().Active();
        for (size_t i = 0; i < scene.rootCount(); ++i) {
            engine::GameObject* root = scene.root(i);
            if (root->name() != rootName) continue;
            if (rootName.size() == path.size()) return root;
            engine::Transform* t = root->transform()->Find(path.substr(rootName.size() + 1));
            return t ? t->gameObject() : nullptr;
        }
        return nullptr;
    }
    /// The middle of a user-interface object on the screen, in pixels.
    static math::Vec2 CentreOf(const std::string& path) {
        engine::GameObject* o = Find(path);
        EXPECT_NE(o, nullptr) << path;
        if (!o) return {};
        auto corners = o->GetComponent<engine::RectTransform>()->GetWorldCorners();
        return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    }
    /// Where a press aims the cannon straight down.
    math::Vec2 AimPoint() const {
        std::optional<math::Vec2> at =
            cannon() ? NewGame::ScreenPointAiming(*cannon(), -90) : std::nullopt;
        EXPECT_TRUE(at.has_value());
        return at.value_or(math::Vec2{360, 400});
    }
    /// A press, one frame, a release and one frame more.
    void Tap(math::Vec2 at) {
        input().PointerDown(at);
        Frames(1);
        input().PointerUp(at);
        Frames(1);
    }
    void FramesUntilNewLevel(int limit) {
        engine::Ref<NewGame::Level> before(level());
        for (int i = 0; i < limit && level() == before.get(); ++i) Frames(1);
    }

    testing_support::TempFolder data_;
    NewGame::GameManager* manager_ = nullptr;

private:
    static void HoldEveryLevel() {
        auto table = engine::Resources::Load<NewGame::LevelTable>("levels/table.json");
        ASSERT_NE(table, nullptr);
        for (const auto& entry : table->levelMetaDataList) {
            auto level = engine::Resources::Load<engine::ObjectTemplate>(entry.loadPath);
            ASSERT_NE(level, nullptr) << entry.loadPath;
            engine::GameObject* gimmicks = engine::FindBelow(level->mutableRoot(), "Gimmicks");
            ASSERT_NE(gimmicks, nullptr) << entry.loadPath;
            AddRestraintOutOfReach(*gimmicks);
        }
    }
};

}  // namespace content_test
