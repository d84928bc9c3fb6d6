/*
 * Loads a scene from the test data over a running one and searches for components across scenes.
 * An object marked to survive moves to the persistent scene, which a load leaves alone, while the
 * other objects of the active scene are destroyed. Searches by type cover both scenes.
 */
#include "BuildPaths.h"
#include "platform/core/FindObjects.h"
#include "platform/resources/Resources.h"
#include "platform/serialize/SceneLoader.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class Scenes : public testing_support::EngineTest {
protected:
    // The scene paths in the tests are relative to this root.
    Scenes() { Resources::SetRoot(TEST_DATA_DIR); }
};

}  // namespace

TEST_F(Scenes, LoadingReplacesTheActiveSceneButKeepsSurvivors) {
    ASSERT_TRUE(SceneLoader::LoadSceneNow("scenes/two_roots.json")) << log_.Dump();
    EXPECT_EQ(engine_->Scenes().Active().rootCount(), 2u);
    GameObject* keeper = GameObject::Find("Keeper");
    ASSERT_NE(keeper, nullptr);
    engine_->Scenes().DontDestroyOnLoad(keeper);
    Ref<GameObject> other(GameObject::Find("Other"));
    ASSERT_TRUE(other);

    // Inside a frame the load waits for the end of it.
    struct Loader : Component {
        void Update() override {
            // Keeps the result so that an accepted load is not requested again; the component
            // itself lives on with the keeper.
            if (!done) done = SceneLoader::LoadScene("scenes/two_roots.json");
        }
        bool done = false;
    };
    keeper->AddComponent<Loader>();
    Frames(1);
    EXPECT_FALSE(other) << "the old scene's objects are gone";
    EXPECT_EQ(engine_->Scenes().Persistent().root(0), keeper) << "the survivor is still there";
    // A new object of the same name, since the reference to the old one has gone stale.
    EXPECT_NE(GameObject::Find("Other"), nullptr) << "the new scene is loaded";
    // The survivor is not counted here, because it belongs to the persistent scene.
    EXPECT_EQ(engine_->Scenes().Active().rootCount(), 2u);
    EXPECT_EQ(log_.Count(LogLevel::Error), 0) << log_.Dump();
}

TEST_F(Scenes, FindObjectOfTypeSearchesEveryLoadedScene) {
    struct Marker : Component {};
    GameObject* a = GameObject::Create("a");
    GameObject* hidden = GameObject::Create("hidden", a->transform());
    hidden->AddComponent<Marker>();
    hidden->SetActive(false);
    // The only marker so far sits on an inactive object, which a search skips unless told
    // otherwise.
    EXPECT_EQ(FindObjectOfType<Marker>(), nullptr);
    EXPECT_NE(FindObjectOfType<Marker>(true), nullptr);
    GameObject* keeper = GameObject::Create("keeper");
    auto* m = keeper->AddComponent<Marker>();
    engine_->Scenes().DontDestroyOnLoad(keeper);
    EXPECT_EQ(FindObjectOfType<Marker>(), m);
    std::vector<Marker*> all;
    FindObjectsOfType(all, true);
    // The inactive marker in the active scene and the one in the persistent scene.
    EXPECT_EQ(all.size(), 2u);
}
