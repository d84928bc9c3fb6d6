/*
 * Checks where saved data goes and what happens when that folder is first used. UserDefault is
 * tested as a plain function of two texts, while the other tests point DataFolder at a temporary
 * folder with SetOverride and then call Path, which does the creating, cleaning and logging.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/storage/DataFolder.h"
#include "support/TempFolder.h"

using engine::DataFolder;
using testing_support::TempFolder;

namespace {

class DataFolderTest : public ::testing::Test {
protected:
    engine::Engine engine_;
    TempFolder temp;
};

}  // namespace

TEST(DataFolderDefault, FollowsTheXdgRulesThenTheHomeFolder) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // An absolute first path wins; an unset or relative one gives way to the home folder with
    // .local/share added.
    const Case cases[] = {
        {"/xdg/data", "/home/player", "/xdg/data/ballbreak"},
        {nullptr, "/home/player", "/home/player/.local/share/ballbreak"},
        {"", "/home/player", "/home/player/.local/share/ballbreak"},
        {"relative/data", "/home/player", "/home/player/.local/share/ballbreak"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DataFolder::UserDefault(c.xdg, c.home), c.expected) << (c.xdg ? c.xdg : "(null)");
    }
    // With neither path given, just the last part of the result is fixed.
    EXPECT_EQ(DataFolder::UserDefault(nullptr, nullptr).filename(), "ballbreak");
}

TEST_F(DataFolderTest, OverrideIsCreatedOnFirstUse) {
    const auto folder = temp.path() / "nested" / "data";
    DataFolder::SetOverride(folder);
    // Setting the override touches no disk; the Path call below creates the folder and its parent.
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_EQ(DataFolder::Path(), folder);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(DataFolder::File("settings.json"), folder / "settings.json");
}

TEST_F(DataFolderTest, EachOverrideChangesTheGeneration) {
    unsigned before = DataFolder::Generation();
    DataFolder::SetOverride(temp.path());
    EXPECT_NE(DataFolder::Generation(), before);
}

TEST_F(DataFolderTest, AFileInTheWayIsLoggedNotThrown) {
    testing_support::WriteText(temp / "occupied", "a file");
    // Keeps the expected error off the console; the capture still records it.
    engine::Log::SetConsoleEnabled(false);
    engine::LogCapture log;
    DataFolder::SetOverride(temp / "occupied");
    EXPECT_EQ(DataFolder::Path(), temp / "occupied");
    engine::Log::SetConsoleEnabled(true);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, (temp / "occupied").string()), 1) << log.Dump();
}

TEST_F(DataFolderTest, TemporaryFilesOfAKilledRunAreRemovedAtFirstUse) {
    // A process number no process has: above the largest the kernel hands out.
    testing_support::WriteText(temp / "ngplaydata.tmp-2147483646-0", "half a save");
    testing_support::WriteText(temp / "ngplaydata", "the save");
    engine::Log::SetConsoleEnabled(false);
    engine::LogCapture log;
    DataFolder::SetOverride(temp.path());
    // Called for its effect: the first use of the folder removes the leftovers and logs one line
    // naming it.
    DataFolder::Path();
    engine::Log::SetConsoleEnabled(true);
    EXPECT_EQ(temp.Entries(), std::vector<std::string>{"ngplaydata"});
    EXPECT_EQ(log.Count(engine::LogLevel::Info, temp.path().string()), 1) << log.Dump();
}
