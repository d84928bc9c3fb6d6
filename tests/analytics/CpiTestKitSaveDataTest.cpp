#include <gtest/gtest.h>

#include "analytics/CpiTestKitSaveData.h"

using Brisquel::HyperCasual::CpiTestKitSaveData;

TEST(CpiTestKitSaveData, WritesCompactJsonWithTheShortestExactPlayTime) {
    struct Case {
        CpiTestKitSaveData data;
        const char* json;
    };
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
    auto data = CpiTestKitSaveData::FromJson(R"({"levelIndex": 4, "other": true})", error);
    ASSERT_TRUE(data) << error;
    EXPECT_EQ(data->levelIndex, 4);
    EXPECT_EQ(data->totalPlayTime, 0);
}

TEST(CpiTestKitSaveData, TextThatIsNotSuchARecordIsRefusedWithAReason) {
    const char* bad[] = {"{not json",
                         "[]",
                         "null",
                         R"({"totalPlayTime":"long"})",
                         R"({"levelIndex":1.5})",
                         R"({"levelIndex":3000000000})"};
    for (const char* text : bad) {
        std::string error;
        EXPECT_FALSE(CpiTestKitSaveData::FromJson(text, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}
