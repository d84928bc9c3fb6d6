/*
 * Checks the value types that carry analytics data: a parameter holds one typed value, and an
 * event holds a list of parameters. Each can be built from a predefined kind or from a custom
 * name, and only the second form has a name to read back. Text values get the closest look, since
 * they are shortened by UTF-16 units while being stored as UTF-8.
 */
#include <gtest/gtest.h>

#include "analytics/AnalyticsTypes.h"

using Brisquel::HyperCasual::AnalyticsEvent;
using Brisquel::HyperCasual::AnalyticsEventType;
using Brisquel::HyperCasual::AnalyticsParam;
using Brisquel::HyperCasual::AnalyticsParamType;
using Brisquel::HyperCasual::AnalyticsValueType;
using Brisquel::HyperCasual::NullableString;

namespace {

std::string Repeat(const std::string& unit, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += unit;
    return out;
}

const std::string kKana = "\xe3\x81\x82";       // one UTF-16 unit, three bytes
const std::string kEmoji = "\xf0\x9f\x8e\xb1";  // two UTF-16 units (a surrogate pair)

}  // namespace

TEST(AnalyticsParam, EachConstructorSetsOneValueAndTheNameOnlyForCustomParameters) {
    AnalyticsParam byKindInt(AnalyticsParamType::Index, 7);
    EXPECT_EQ(byKindInt.Type(), AnalyticsParamType::Index);
    EXPECT_EQ(byKindInt.ValueType(), AnalyticsValueType::Int);
    EXPECT_FALSE(byKindInt.CustomName());
    EXPECT_EQ(byKindInt.IntValue(), 7);
    // The accessors for the other value types can still be called; they give zero or an absent
    // text instead of failing.
    EXPECT_EQ(byKindInt.FloatValue(), 0);
    EXPECT_FALSE(byKindInt.StringValue());

    AnalyticsParam byKindText(AnalyticsParamType::LevelName, NullableString("Level 1"));
    EXPECT_EQ(byKindText.ValueType(), AnalyticsValueType::String);
    EXPECT_FALSE(byKindText.CustomName());
    EXPECT_EQ(byKindText.StringValue(), "Level 1");
    EXPECT_EQ(byKindText.IntValue(), 0);

    AnalyticsParam named("total_play_time", 12.5);
    EXPECT_EQ(named.Type(), AnalyticsParamType::Custom);
    EXPECT_EQ(named.ValueType(), AnalyticsValueType::Float);
    EXPECT_EQ(named.CustomName(), "total_play_time");
    EXPECT_EQ(named.FloatValue(), 12.5);

    // The value 2^40 does not fit in 32 bits, so it comes back intact only if the whole path is 64
    // bits wide.
    AnalyticsParam bigInt("level_index", std::int64_t{1} << 40);
    EXPECT_EQ(bigInt.IntValue(), std::int64_t{1} << 40);
}

TEST(AnalyticsParam, TextIsNeverAbsentAndIsCutTo99Utf16Units) {
    struct Case {
        const char* what;
        NullableString input;
        std::string expected;
    };
    // The limit counts units, not bytes: 120 kana take 360 bytes and are cut to 99 kana, which is
    // 297 bytes. An emoji after 97 letters fills units 98 and 99 and stays whole, while the "bc"
    // behind it is dropped.
    const Case cases[] = {
        {"absent", std::nullopt, ""},
        {"empty", std::string(), ""},
        {"98 units", std::string(98, 'a'), std::string(98, 'a')},
        {"99 units", std::string(99, 'a'), std::string(99, 'a')},
        {"120 units", std::string(120, 'a'), std::string(99, 'a')},
        {"120 kana", Repeat(kKana, 120), Repeat(kKana, 99)},
        {"pair inside the cut", std::string(97, 'a') + kEmoji + "bc",
         std::string(97, 'a') + kEmoji},
        // Keeping 99 units would split the pair: 98 are kept, so the text stays UTF-8.
        {"pair across the cut", std::string(98, 'a') + kEmoji + "b", std::string(98, 'a')},
        {"stray bytes count one each", std::string(100, '\xff'), std::string(99, '\xff')},
    };
    for (const Case& c : cases) {
        // Both constructors are tried with each input, since the limit must hold for named and
        // predefined parameters alike.
        EXPECT_EQ(AnalyticsParam("arg", c.input).StringValue(), c.expected) << c.what;
        EXPECT_EQ(AnalyticsParam(AnalyticsParamType::LevelName, c.input).StringValue(), c.expected)
            << c.what;
    }
}

TEST(AnalyticsEvent, OnlyTheNamedFormCarriesAName) {
    // The kind Custom can be given without a name, so code that sees this kind must still check
    // that CustomName is present.
    AnalyticsEvent byKind(AnalyticsEventType::Custom, {AnalyticsParam("a", 1)});
    EXPECT_EQ(byKind.Type(), AnalyticsEventType::Custom);
    EXPECT_FALSE(byKind.CustomName());
    ASSERT_EQ(byKind.Parameters().size(), 1u);

    AnalyticsEvent named("bq_error", {});
    EXPECT_EQ(named.Type(), AnalyticsEventType::Custom);
    EXPECT_EQ(named.CustomName(), "bq_error");
}
