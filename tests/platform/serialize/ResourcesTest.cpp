/*
 * Checks how resource paths are resolved, how loaded templates are cached and released, and how
 * failed loads are reported. The fixture points the root at the test data; tests that need their
 * own files build a temporary folder and move the root there. Ownership is observed through shared
 * and weak pointers, as an unload may only drop what nothing else holds.
 */
#include <filesystem>
#include <fstream>
#include <memory>

#include "BuildPaths.h"
#include "platform/resources/Resources.h"
#include "platform/serialize/ObjectTemplate.h"
#include "support/EngineFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class ResourcesTest : public testing_support::EngineTest {
protected:
    ResourcesTest() { Resources::SetRoot(TEST_DATA_DIR); }
};

}  // namespace

TEST_F(ResourcesTest, PathsThatLeaveTheAssetsFolderAreRefused) {
    // The third path starts inside the folder but climbs one level above it, so looking at the
    // beginning of a path is not enough.
    const char* refused[] = {"../CMakeLists.txt", "/etc/passwd", "templates/../../x.json", ""};
    for (const char* path : refused) {
        log_.Clear();
        EXPECT_FALSE(Resources::Resolve(path).has_value()) << path;
        // Counted before the Load below, so that the one error is from Resolve alone.
        EXPECT_EQ(log_.Count(LogLevel::Error), 1) << path;
        EXPECT_EQ(Resources::Load<ObjectTemplate>(path), nullptr);
    }
    // A link inside the folder that points out of it.
    fs::path tmp = fs::temp_directory_path() / "assets_link_test";
    // Clears what an interrupted run may have left; creating the link would throw if it already
    // existed.
    fs::remove_all(tmp);
    fs::create_directories(tmp / "assets");
    // The path "out/hostname" contains no "..", so only following the link reveals that it leaves
    // the folder.
    fs::create_directory_symlink("/etc", tmp / "assets" / "out");
    Resources::SetRoot(tmp / "assets");
    log_.Clear();
    EXPECT_FALSE(Resources::Resolve("out/hostname").has_value());
    EXPECT_TRUE(log_.Contains("outside the assets folder"));
    fs::remove_all(tmp);
}

TEST_F(ResourcesTest, LoadsAreCachedAndUnusedOnesReleased) {
    // Used as a baseline, because the cache need not be empty when the test starts.
    size_t cachedBefore = Resources::CachedCount();  // what the engine's systems hold
    auto a = Resources::Load<ObjectTemplate>("templates/character.json");
    auto b = Resources::Load<ObjectTemplate>("templates/character.json");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    // One of the two owners remains, so the first unload must release nothing.
    b.reset();
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 0) << "still held";
    a.reset();
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 1);
    EXPECT_EQ(Resources::CachedCount(), cachedBefore);
}

TEST_F(ResourcesTest, TemplatesOthersAreBuiltFromStayLoadedThroughUnloadUnusedAssets) {
    fs::path dir = fs::temp_directory_path() / "assets_kept_test";
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is loaded.
    std::ofstream(dir / "inner.json") << R"({"name": "Inner"})";
    std::ofstream(dir / "outer.json") << R"({"name": "Outer", "children": [
        {"template": "inner.json", "name": "Part"}]})";
    Resources::SetRoot(dir);
    // Weak pointers let the test see whether a template is alive without keeping it so.
    std::weak_ptr<ObjectTemplate> inner, outer;
    {
        auto built = Resources::Load<ObjectTemplate>("outer.json");
        ASSERT_NE(built, nullptr) << log_.Dump();
        outer = built;
        // Fetched by itself only to observe it; both strong pointers are gone when this block
        // ends.
        inner = Resources::Load<ObjectTemplate>("inner.json");
    }
    Resources::UnloadUnusedAssets();
    EXPECT_TRUE(outer.expired()) << "a template nothing is built from goes";
    EXPECT_FALSE(inner.expired()) << "the one built into it stays for the next build";
    // Equal pointers show that the kept template is handed out again rather than read anew.
    EXPECT_EQ(Resources::Load<ObjectTemplate>("inner.json"), inner.lock());
    // Unlike the call above, this also drops templates that others were built from.
    Resources::UnloadAll();
    EXPECT_TRUE(inner.expired());
    fs::remove_all(dir);
}

TEST_F(ResourcesTest, MalformedTemplateIsReportedWithItsPath) {
    // Bad syntax and a missing file both load as null, so only the log tells them apart.
    EXPECT_EQ(Resources::Load<ObjectTemplate>("templates/malformed.json"), nullptr);
    EXPECT_TRUE(log_.Contains("templates/malformed.json: the template is not JSON (at byte"));
    EXPECT_EQ(Resources::Load<ObjectTemplate>("templates/missing.json"), nullptr);
    EXPECT_TRUE(log_.Contains("\"templates/missing.json\" does not exist"));
}
