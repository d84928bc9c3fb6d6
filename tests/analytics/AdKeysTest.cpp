/*
 * Checks which ad and attribution tokens a key set yields, and what is left when its token file is
 * missing, broken or holds the wrong kind of value. The tests tell two results apart throughout:
 * an absent value, for a token the set does not have, and an empty text, for one it has but cannot
 * fill. Most read a key set through its accessors, with a table of member pointers serving the
 * tests that go over all ten. Warnings and errors are counted in the fixture's log.
 */
#include <gtest/gtest.h>

#include "analytics/AdKeySets.h"
#include "analytics/AdKeySettings.h"
#include "analytics/AdKeys.h"
#include "analytics/AnalyticsFixture.h"

using Brisquel::AdKeys;
using Brisquel::AdKeySettings;
using Brisquel::NullableString;
using testing_support::ScopedAssets;

namespace {

using Key = NullableString (AdKeys::*)() const;

struct KeyRow {
    const char* name;
    Key key;
};

// The order matters: the expected lengths in the first test are matched to these rows by position
// alone.
const KeyRow kKeys[] = {
    {"MaxInterstitialAdUnitId", &AdKeys::MaxInterstitialAdUnitId},
    {"MaxRewardedAdUnitId", &AdKeys::MaxRewardedAdUnitId},
    {"MaxBannerAdUnitId", &AdKeys::MaxBannerAdUnitId},
    {"AdjustAppToken", &AdKeys::AdjustAppToken},
    {"AdjustEngagementEventToken", &AdKeys::AdjustEngagementEventToken},
    {"AdjustLevelEndEventToken", &AdKeys::AdjustLevelEndEventToken},
    {"AdjustLevelLoopEventToken", &AdKeys::AdjustLevelLoopEventToken},
    {"AdjustLevelStartEventToken", &AdKeys::AdjustLevelStartEventToken},
    {"AdjustPurchaseEventToken", &AdKeys::AdjustPurchaseEventToken},
    {"AdjustSessionStartEventToken", &AdKeys::AdjustSessionStartEventToken},
};

// An empty text passes, so the three ad unit ids of length 0 go through the same check as the
// filled tokens.
bool IsLowerAlphanumeric(const std::string& text) {
    for (char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

class AdKeysTest : public testing_support::AnalyticsTest {};

}  // namespace

TEST_F(AdKeysTest, TheFirstDeclaredKeySetIsInEffectWithTheShippedSampleTokens) {
    std::unique_ptr<AdKeys> keys = AdKeys::Instantiate();
    ASSERT_NE(dynamic_cast<AdKeysNewGame*>(keys.get()), nullptr);
    // Length of each shipped value, in the order of kKeys; -1 where the set has no such key.
    const int expected[] = {0, 0, 0, 12, 6, 6, 6, -1, -1, 6};
    // This pointer moves on once per row, so a row added to kKeys needs a length added above, or
    // the walk reads past the array.
    const int* length = expected;
    for (const KeyRow& row : kKeys) {
        NullableString value = ((*keys).*row.key)();
        int want = *length++;
        // An absent value must not be dereferenced, so the row ends here.
        if (want < 0) {
            EXPECT_FALSE(value) << row.name;
            continue;
        }
        ASSERT_TRUE(value) << row.name;
        EXPECT_EQ(static_cast<int>(value->size()), want) << row.name;
        EXPECT_TRUE(IsLowerAlphanumeric(*value)) << row.name;
    }
    EXPECT_EQ(log_.Count(engine::LogLevel::Warning), 0) << log_.Dump();
}

TEST_F(AdKeysTest, TheTestKeySetHasItsAppTokenAndBlankLevelTokens) {
    AdKeysCpiTest keys;
    ASSERT_TRUE(keys.AdjustAppToken());
    EXPECT_EQ(keys.AdjustAppToken()->size(), 16u);
    EXPECT_EQ(keys.AdjustLevelStartEventToken(), "");
    EXPECT_EQ(keys.AdjustEngagementEventToken(), "");
    EXPECT_FALSE(keys.AdjustSessionStartEventToken());
    EXPECT_FALSE(keys.AdjustPurchaseEventToken());
}

TEST_F(AdKeysTest, WithoutADerivedClassTheBaseIsMadeAndTheGapLogged) {
    // The empty list offers no candidate, which forces the fallback to the base class.
    std::unique_ptr<AdKeys> keys = Brisquel::InstantiateFirstDerived<AdKeys>(
        {}, Brisquel::DerivedClassList<AdKeys>::kBaseName);
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(dynamic_cast<Brisquel::ConfiguredAdKeys*>(keys.get()), nullptr);
    for (const KeyRow& row : kKeys) EXPECT_FALSE(((*keys).*row.key)()) << row.name;
    EXPECT_EQ(log_.Count(engine::LogLevel::Error, "Brisquel.AdKeys の派生クラスが見当たりません。"),
              1)
        << log_.Dump();
}

TEST_F(AdKeysTest, UnusableTokenFilesLeaveEveryTokenEmptyWithOneWarning) {
    // In turn: no file at all, JSON that breaks off, and valid JSON whose top level is an array
    // instead of an object.
    const char* files[] = {nullptr, "{ \"AdKeysNewGame\": ", "[1, 2]"};
    for (const char* text : files) {
        ScopedAssets assets;
        if (text) assets.Write("settings/ad_keys.json", text);
        // Clearing per case makes the count of one below apply to each file by itself.
        log_.Clear();
        AdKeysNewGame keys;
        EXPECT_EQ(keys.AdjustAppToken(), "") << (text ? text : "(missing)");
        EXPECT_EQ(keys.AdjustSessionStartEventToken(), "");
        // This key is absent from the set itself, so a bad file does not turn it into an empty
        // text.
        EXPECT_FALSE(keys.AdjustLevelStartEventToken());
        EXPECT_EQ(log_.Count(engine::LogLevel::Warning, "settings/ad_keys.json"), 1) << log_.Dump();
    }
}

TEST_F(AdKeysTest, AValueThatIsNotTextIsEmptyAndNamed) {
    auto settings = AdKeySettings::FromText(
        R"({"AdKeysNewGame": {"AdjustAppToken": 12, "AdjustLevelEndEventToken": "abc123"}})",
        "keys.json");
    // The number 12 is not converted to "12". The bad member costs only itself: its neighbour
    // still reads as "abc123".
    EXPECT_EQ(settings->Value("AdKeysNewGame", "AdjustAppToken"), "");
    EXPECT_EQ(settings->Value("AdKeysNewGame", "AdjustLevelEndEventToken"), "abc123");
    EXPECT_EQ(log_.Count(engine::LogLevel::Warning, "AdKeysNewGame.AdjustAppToken"), 1)
        << log_.Dump();
}
