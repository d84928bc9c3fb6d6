/*
 * Checks message formatting in the log, and the bounds and repeatability of the random source.
 * Seeding with the same value twice must give the same draws; a long loop then tests the limits of
 * each kind of range.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/runtime/Random.h"

using namespace engine;

TEST(Log, FormatsPlaceholdersAndKeepsJapaneseIntact) {
    Log::SetConsoleEnabled(false);
    LogCapture capture;
    Log::Warning("参照ポイント {0} がnullです。", 7);
    Log::Exception("{0} / {1}", "レベル", 2.5);
    ASSERT_EQ(capture.entries.size(), 2u);
    EXPECT_EQ(capture.entries[0].level, LogLevel::Warning);
    EXPECT_EQ(capture.entries[0].message, "参照ポイント 7 がnullです。");
    EXPECT_EQ(capture.entries[1].message, "レベル / 2.5");
    Log::SetConsoleEnabled(true);
}

TEST(Random, RangesExcludeTheUpperBoundAndSeedsReplay) {
    Engine engine;
    Random::InitState(42);
    int32_t first[8];
    for (int32_t& v : first) v = Random::Range(0, 3);
    Random::InitState(42);
    for (int32_t v : first) EXPECT_EQ(Random::Range(0, 3), v);

    bool sawNegative = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        int32_t v = Random::Range(0, 3);
        EXPECT_TRUE(v >= 0 && v < 3);
        // The span of this range is 2^32 - 1, too large for a signed 32-bit difference.
        int32_t wide =
            Random::Range(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
        EXPECT_LT(wide, std::numeric_limits<int32_t>::max());
        // Each flag covers about 27% of the range, so 2000 draws practically cannot miss either.
        sawNegative |= wide < -1000000000;
        sawHigh |= wide > 1000000000;
        // Unlike the integer version, the float range may return its upper bound.
        float f = Random::Range(-1.f, 2.f);
        EXPECT_TRUE(f >= -1.f && f <= 2.f);
        float u = Random::Value();
        EXPECT_TRUE(u >= 0.f && u <= 1.f);
    }
    EXPECT_TRUE(sawNegative && sawHigh) << "the whole 32-bit range is reachable";
    EXPECT_EQ(Random::Range(5, 5), 5);
}
