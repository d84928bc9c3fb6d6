// The best result of each level in the settings store, under the level's guid: the fewest
// volleys and the most stars are kept, each on its own, never a worse one; a stored value that
// cannot be read is ignored with a warning naming its key and replaced by the next result.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "game/BestResults.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Settings.h"
#include "support/TempFolder.h"

using namespace NewGame;

namespace {

constexpr const char* kGuid = "189164a7-af57-4312-850d-7a21b6cc4884";

class BestResultsTest : public ::testing::Test {
protected:
    BestResultsTest() {
        engine::Log::SetConsoleEnabled(false);
        engine::DataFolder::SetOverride(folder_.path());
    }
    ~BestResultsTest() override { engine::Log::SetConsoleEnabled(true); }
    static std::string Key() { return BestResults::KeyFor(kGuid); }

    testing_support::TempFolder folder_;
    engine::Engine engine_;
    engine::LogCapture log_;
};

TEST_F(BestResultsTest, EachPartOfTheBestIsKeptAndNeverWorsens) {
    struct Step {
        BestResult played;
        BestResult kept;
        bool beatEarlier;
    };
    const Step steps[] = {
        {{4, 2}, {4, 2}, false},  // the first completion is the best so far, beating nothing
        {{6, 1}, {4, 2}, false},  // a worse attempt changes nothing
        {{4, 2}, {4, 2}, false},  // an equal one neither
        {{3, 2}, {3, 2}, true},   // fewer volleys
        {{5, 3}, {3, 3}, true},   // more stars (the par changed), the fewest volleys stay
        {{1, 3}, {1, 3}, true},  {{2, 1}, {1, 3}, false},
    };
    for (const Step& step : steps) {
        BestResults::Recorded r = BestResults::Record(kGuid, step.played);
        EXPECT_EQ(r.best, step.kept) << step.played.volleys << " volleys, " << step.played.stars;
        EXPECT_EQ(r.beatEarlier, step.beatEarlier) << step.played.volleys << " volleys";
        EXPECT_EQ(BestResults::Get(kGuid), step.kept);
    }
    EXPECT_EQ(engine::Settings::GetString(Key()), R"({"volleys":1,"stars":3})");
    EXPECT_EQ(log_.Count(engine::LogLevel::Warning), 0) << log_.Dump();
}

TEST_F(BestResultsTest, TheBestIsOnDiskForTheNextSessionAndEachLevelHasItsOwn) {
    BestResults::Record(kGuid, {2, 3});
    BestResults::Record("other-level", {7, 1});
    engine::Settings::Close();  // saves, and the next use reads the file again
    EXPECT_EQ(BestResults::Get(kGuid), (BestResult{2, 3}));
    EXPECT_EQ(BestResults::Get("other-level"), (BestResult{7, 1}));
    EXPECT_EQ(BestResults::Get("never-played"), std::nullopt);
}

TEST_F(BestResultsTest, AnEmptyGuidKeepsNothing) {
    BestResults::Recorded r = BestResults::Record("", {2, 3});
    EXPECT_EQ(r.best, (BestResult{2, 3}));
    EXPECT_FALSE(r.beatEarlier);
    EXPECT_FALSE(engine::Settings::HasKey(BestResults::kKeyPrefix));
    EXPECT_EQ(BestResults::Get(""), std::nullopt);
}

TEST_F(BestResultsTest, AnUnreadableStoredValueIsIgnoredWithAWarningNamingItsKey) {
    const char* broken[] = {
        "",
        "garbage",
        "3",
        "[1, 3]",
        R"({"volleys": 2})",
        R"({"stars": 3})",
        R"({"volleys": -1, "stars": 3})",
        R"({"volleys": 2, "stars": 0})",
        R"({"volleys": 2, "stars": 4})",
        R"({"volleys": 2.5, "stars": 3})",
        R"({"volleys": "2", "stars": 3})",
        R"({"volleys": 2, "stars": true})",
        R"({"volleys": 99999999999999999999, "stars": 3})",
        R"({"volleys": 18446744073709551615, "stars": 3})",
        R"({"volleys": 2, "stars": 3)",
    };
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        engine::Settings::SetString(Key(), text);
        log_.Clear();
        EXPECT_EQ(BestResults::Get(kGuid), std::nullopt);
        EXPECT_EQ(log_.Count(engine::LogLevel::Warning, Key()), 1) << log_.Dump();

        // The next result replaces it, as a first one.
        log_.Clear();
        BestResults::Recorded r = BestResults::Record(kGuid, {5, 1});
        EXPECT_EQ(r.best, (BestResult{5, 1}));
        EXPECT_FALSE(r.beatEarlier);
        EXPECT_EQ(log_.Count(engine::LogLevel::Warning), 1) << "one warning per read";
        EXPECT_EQ(BestResults::Get(kGuid), (BestResult{5, 1}));
    }
}

TEST_F(BestResultsTest, AValueEditedByHandIntoTheFileStillReads) {
    engine::Settings::Close();
    {
        std::ofstream out(folder_ / engine::Settings::kFileName);
        out << R"({")" << Key() << R"(": {"stars": 2, "volleys": 4, "note": "mine"}})";
    }
    EXPECT_EQ(BestResults::Get(kGuid), (BestResult{4, 2}));
    EXPECT_EQ(log_.Count(engine::LogLevel::Warning), 0) << log_.Dump();
}

}  // namespace
