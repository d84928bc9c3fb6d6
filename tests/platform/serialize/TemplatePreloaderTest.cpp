#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/resources/Resources.h"
#include "platform/serialize/ObjectTemplate.h"
#include "platform/serialize/TemplatePreloader.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

using namespace engine;

namespace {

class TemplatePreloaderTest : public testing_support::EngineTest {
protected:
    TemplatePreloaderTest() {
        Write("leaf.json", R"({"name": "Leaf"})");
        Write("part.json", R"({"name": "Part", "children": [{"template": "leaf.json"}]})");
        Write("level.json", R"({"name": "Level", "children": [
            {"template": "part.json", "name": "A"},
            {"template": "part.json", "name": "B",
             "overrides": {"Leaf": {"children": [{"template": "extra.json"}]}}}]})");
        Write("extra.json", R"({"name": "Extra"})");
        Resources::SetRoot(folder_.path());
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(folder_ / name) << text;
    }
    // Steps until done; the number of steps taken.
    static int Finish(TemplatePreloader& preloader, int limit = 100) {
        int steps = 0;
        while (steps < limit && preloader.Step()) ++steps;
        return steps;
    }

    testing_support::TempFolder folder_;
};

}  // namespace

TEST_F(TemplatePreloaderTest, EachStepBuildsOneFileAfterTheOnesItIsBuiltFrom) {
    const size_t cachedBefore = Resources::CachedCount();
    TemplatePreloader preloader;
    preloader.Start("level.json");
    std::vector<size_t> cached;  // after each step
    while (preloader.Step()) cached.push_back(Resources::CachedCount() - cachedBefore);
    EXPECT_TRUE(preloader.done());
    // Four files, each read and then built: no step builds more than one new file, so the
    // cost of the whole is spread over eight steps.
    ASSERT_EQ(cached.size(), 8u);
    for (size_t i = 1; i < cached.size(); ++i) EXPECT_LE(cached[i], cached[i - 1] + 1) << i;
    EXPECT_EQ(cached.back(), 4u);

    // The build that follows finds it loaded, whole, and it stays held through an unload.
    std::weak_ptr<ObjectTemplate> held = Resources::Load<ObjectTemplate>("level.json");
    Resources::UnloadUnusedAssets();
    ASSERT_FALSE(held.expired());
    EXPECT_EQ(Resources::Load<ObjectTemplate>("level.json"), held.lock());
    EXPECT_NE(held.lock()->root().transform()->Find("B/Leaf/Extra"), nullptr);
    preloader.Release();
    Resources::UnloadUnusedAssets();
    EXPECT_TRUE(held.expired()) << "let go once released";
}

TEST_F(TemplatePreloaderTest, LoopsMissingFilesAndPathsOutsideTheAssetsEndTheWalk) {
    Write("loop.json", R"({"name": "Loop", "children": [{"template": "loop.json"},
        {"template": "../outside.json"}, {"template": "missing.json"}, {"template": 7},
        {"template": "leaf.json"}]})");
    std::ofstream(folder_.path().parent_path() / "outside.json") << R"({"name": "Outside"})";
    TemplatePreloader preloader;
    preloader.Start("loop.json");
    EXPECT_LT(Finish(preloader), 100);
    EXPECT_TRUE(preloader.done());
    EXPECT_NE(Resources::Load<ObjectTemplate>("leaf.json"), nullptr);
    // A template built from itself is refused when it is built, and building ends.
    EXPECT_TRUE(log_.Contains("part of a loop")) << log_.Dump();
    std::filesystem::remove(folder_.path().parent_path() / "outside.json");
}

TEST_F(TemplatePreloaderTest, StartingAgainLetsGoOfTheLastWalk) {
    TemplatePreloader preloader;
    preloader.Start("extra.json");
    EXPECT_EQ(Finish(preloader), 2);
    std::weak_ptr<ObjectTemplate> extra = Resources::Load<ObjectTemplate>("extra.json");
    preloader.Start("leaf.json");
    EXPECT_EQ(Finish(preloader), 2);
    Resources::UnloadUnusedAssets();
    EXPECT_TRUE(extra.expired());
    EXPECT_NE(Resources::Load<ObjectTemplate>("leaf.json"), nullptr);

    // Released half way: the walk stops there.
    preloader.Start("level.json");
    preloader.Step();
    preloader.Release();
    EXPECT_TRUE(preloader.done());
    EXPECT_FALSE(preloader.Step());
}
