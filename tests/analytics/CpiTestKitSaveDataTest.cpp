/*
 * Checks the small record of play time and level index in its JSON form, both ways. Writing must
 * give compact text that reads back to exactly the same numbers. Reading fills in missing members,
 * but refuses text of the wrong shape by returning nothing and putting the reason into the
 * caller's error string.
 */
#include <gtest/gtest.h>

#include "analytics/CpiTestKitSaveData.h"

using Brisquel::HyperCasual::CpiTestKitSaveData;

TEST(CpiTestKitSaveData, WritesCompactJsonWithTheShortestExactPlayTime) {
    struct Case {
        CpiTestKitSaveData data;
        const char* json;
    };
    // The sum 0.1 + 0.2 is not the double nearest to 0.3, so it needs all 17 digits to read back
    // equal. The last row uses the largest 32-bit level index.
    const Case cases[] = {
        {{0, 0}, R"({"totalPlayTime":0,"levelIndex":0})"},
        {{0.1 + 0.2, 3}, R"({"totalPlayTime":0.30000000000000004,"levelIndex":3})"},
        {{12.5, -7}, R"({"totalPlayTime":12.5,"levelIndex":-7})"},
        {{1e21, 2147483647}, R"({"totalPlayTime":1e+21,"levelIndex":2147483647})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.data.ToJson(), c.json);
        std::string error;
        auto back = CpiTestKitSaveData::FromJson(c.data.ToJson(), error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(back->totalPlayTime, c.data.totalPlayTime);
        EXPECT_EQ(back->levelIndex, c.data.levelIndex);
    }
}

TEST(CpiTestKitSaveData, MissingMembersKeepTheirDefaults) {
    std::string error;
    // The unknown member "other" is ignored, not refused.
    auto data = CpiTestKitSaveData::FromJson(R"({"levelIndex": 4, "other": true})", error);
    ASSERT_TRUE(data) << error;
    EXPECT_EQ(data->levelIndex, 4);
    EXPECT_EQ(data->totalPlayTime, 0);
}

TEST(CpiTestKitSaveData, TextThatIsNotSuchARecordIsRefusedWithAReasonNamingTheMember) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // Each reason is only a part of the full message. The level index limits are tried from
    // outside: 3000000000 is above 2147483647, and -2147483649 is one below the lowest 32-bit
    // value.
    const Case cases[] = {
        {"{not json", "not JSON (at byte"},
        {"[]", "an array, not a JSON object"},
        {"null", "null, not a JSON object"},
        // Beyond a double's range: refused by the parser itself, never thrown out of here.
        {R"({"totalPlayTime":1e400,"levelIndex":1})", "1e400"},
        {R"({"totalPlayTime":-1e400})", "-1e400"},
        {R"({"totalPlayTime":"long"})", R"(member "totalPlayTime" is a string, not a number)"},
        {R"({"totalPlayTime":[1]})", R"(member "totalPlayTime" is an array)"},
        {R"({"levelIndex":1.5})", R"(member "levelIndex" is 1.5, not a 32-bit whole number)"},
        {R"({"levelIndex":3000000000})", R"(member "levelIndex" is 3000000000)"},
        {R"({"levelIndex":-2147483649})", R"(member "levelIndex" is -2147483649)"},
        {R"({"levelIndex":true})", R"(member "levelIndex" is true)"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(CpiTestKitSaveData::FromJson(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
    }
}

TEST(CpiTestKitSaveData, ARecordWrittenReadsBackAndWritesTheSameText) {
    // These include the smallest positive double, 5e-324, and a value near the upper end of the
    // range.
    const double times[] = {0.0, -0.0, 12.5, 1e308, 5e-324, -3.25, 123456789.125};
    for (double time : times) {
        CpiTestKitSaveData data;
        data.totalPlayTime = time;
        data.levelIndex = -7;
        std::string first = data.ToJson();
        std::string error;
        auto again = CpiTestKitSaveData::FromJson(first, error);
        ASSERT_TRUE(again) << first << ": " << error;
        // The texts are compared, not the numbers: -0.0 equals 0.0, so comparing values would miss
        // a lost sign.
        EXPECT_EQ(again->ToJson(), first) << time;
    }
}
