/*
 * Loads the game's shipped JSON assets from the source tree, one folder per asset type, and fails
 * on a null result or on a logged warning or error. The root is set before the test body, so
 * listing and loading work on the same directory.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "BuildPaths.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/resources/Resources.h"
#include "platform/ui/AnimationClip.h"
#include "platform/ui/Sprite.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

class ShippedAssetsTest : public testing_support::EngineTest {
protected:
    void SetUp() override { Resources::SetRoot(GAME_SOURCE_ASSETS); }

    // The listing is not recursive, so "ui" does not pick up the files in "ui/anims", which need
    // another asset type.
    template <class A>
    void LoadsEvery(const char* folder) {
        fs::path dir = fs::path(GAME_SOURCE_ASSETS) / folder;
        int count = 0;
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.path().extension() != ".json") continue;
            std::string path = std::string(folder) + "/" + entry.path().filename().string();
            EXPECT_TRUE(Resources::Load<A>(path)) << path;
            ++count;
        }
        // Without this, a folder with no JSON files would pass unchecked.
        EXPECT_GT(count, 0) << folder;
        EXPECT_EQ(log_.Count(LogLevel::Warning) + log_.Count(LogLevel::Error), 0) << log_.Dump();
    }
};

TEST_F(ShippedAssetsTest, MeshesMaterialsPicturesAndAnimationsAllLoadCleanly) {
    LoadsEvery<Mesh>("meshes");
    LoadsEvery<Material>("materials");
    LoadsEvery<Sprite>("ui");
    LoadsEvery<AnimationClip>("ui/anims");
    EXPECT_EQ(Resources::Load<Material>("materials/glass.json")->blend(), BlendMode::Alpha);
    EXPECT_EQ(Resources::Load<Material>("materials/red.json")->color(),
              ColorRGBA::Bytes(255, 94, 98));
}

}  // namespace
