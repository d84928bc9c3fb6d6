/*
 * Exercises the attribution service by calling it and reading back the JSON lines it writes for
 * each call. Every test gets its own data folder, set before the service is used, so the record
 * and any feed file belong to that test alone. Attribution results travel the other way, from a
 * direct delivery or a feed file through the configured callback into a vector the test inspects.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/attribution/AttributionService.h"
#include "platform/attribution/RecordedCalls.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/storage/DataFolder.h"
#include "support/TempFolder.h"

using engine::AdRevenueRecord;
using engine::AttributionConfig;
using engine::AttributionEnvironment;
using engine::AttributionEvent;
using engine::AttributionRecord;
using engine::AttributionService;
using engine::DataFolder;
using nlohmann::json;
using testing_support::RecordedAttributionCalls;
using testing_support::TempFolder;
using testing_support::WriteText;

namespace {

class AttributionServiceTest : public ::testing::Test {
protected:
    engine::Engine engine_;
    AttributionServiceTest() {
        // The body runs after all members are built, so temp can be used here although it is
        // declared further down. The override has to come before Start, which looks for the feed
        // in this folder.
        DataFolder::SetOverride(temp.path());
        engine::Log::SetConsoleEnabled(false);
    }
    // Turns console output back on, so that the constructor's switch does not carry over to later
    // tests in the same process.
    ~AttributionServiceTest() override { engine::Log::SetConsoleEnabled(true); }

    // A started service whose callback keeps what it is given.
    void StartCollecting() {
        AttributionConfig config("abcdefghijkl", AttributionEnvironment::Production);
        config.needsCost = true;
        config.callbackObjectName = "Kit";
        // The callback captures this fixture, so it must not be called once the fixture is gone.
        config.attributionChanged = [this](const AttributionRecord& r) { received.push_back(r); };
        AttributionService::Start(config);
    }

    TempFolder temp;
    std::vector<AttributionRecord> received;
};

}  // namespace

TEST_F(AttributionServiceTest, EachCallIsRecordedAsOneLineWithItsArguments) {
    StartCollecting();
    AttributionEvent plain("ev1234");
    AttributionService::TrackEvent(plain);
    // An event with an empty token is still recorded, but its line carries a "dropped" reason. The
    // revenue is set to show that the other fields are written even then.
    AttributionEvent purchase("");
    purchase.SetRevenue(1.99, "EUR");
    AttributionService::TrackEvent(purchase);
    AdRevenueRecord ad("ad_sdk");
    ad.SetRevenue(0.0125, "USD");
    ad.network = "net";
    ad.unit = "unit-1";
    // Bytes outside ASCII, to show that such text survives being written as JSON and parsed again.
    ad.placement = "\xe3\x83\x9b\xe3\x83\xbc\xe3\x83\xa0";
    AttributionService::TrackAdRevenue(ad);
    AttributionService::CheckForNewAttStatus();

    std::vector<json> calls = RecordedAttributionCalls();
    // One start, two events, one ad revenue and one status check, in call order. The assertion
    // stops the test before the indexing below could run past the end.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0]["call"], "start");
    EXPECT_EQ(calls[0]["appToken"], "abcdefghijkl");
    EXPECT_EQ(calls[0]["environment"], "production");
    EXPECT_EQ(calls[0]["needsCost"], true);
    EXPECT_EQ(calls[0]["callbackObject"], "Kit");

    EXPECT_EQ(calls[1]["token"], "ev1234");
    EXPECT_TRUE(calls[1]["revenue"].is_null());
    // Uses contains() because operator[] on a non-const json object would add the missing key.
    EXPECT_FALSE(calls[1].contains("dropped"));
    EXPECT_EQ(calls[2]["revenue"], 1.99);
    EXPECT_EQ(calls[2]["currency"], "EUR");
    EXPECT_EQ(calls[2]["dropped"], "no event token");

    EXPECT_EQ(calls[3]["call"], "trackAdRevenue");
    EXPECT_EQ(calls[3]["source"], "ad_sdk");
    EXPECT_EQ(calls[3]["revenue"], 0.0125);
    EXPECT_EQ(calls[3]["placement"], ad.placement);
    EXPECT_EQ(calls[4]["call"], "checkForNewAttStatus");
}

TEST_F(AttributionServiceTest, DeliveredAttributionReachesTheCallbackAndIsRecorded) {
    StartCollecting();
    AttributionRecord record;
    record.network = "Organic";
    record.costAmount = 0.5;
    AttributionService::DeliverAttribution(record);

    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].network, "Organic");
    EXPECT_EQ(received[0].costAmount, 0.5);
    // The delivery is the last line, after the one written by Start.
    json last = RecordedAttributionCalls().back();
    EXPECT_EQ(last["call"], "attributionChanged");
    EXPECT_EQ(last["delivered"], true);
    EXPECT_EQ(last["attribution"]["network"], "Organic");
}

TEST_F(AttributionServiceTest, AFeedFileInTheDataFolderIsDeliveredAtStart) {
    // The feed must be in place before StartCollecting, since it is delivered during Start and not
    // looked for by this test afterwards.
    WriteText(temp / "attribution_feed.json",
              R"({"network": "Feed Net", "trackerToken": "tt1", "costAmount": null, "adid": 7})");
    StartCollecting();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].network, "Feed Net");
    EXPECT_EQ(received[0].trackerToken, "tt1");
    // A JSON null leaves the optional cost unset, which differs from a cost of 0.
    EXPECT_FALSE(received[0].costAmount.has_value());
    EXPECT_EQ(received[0].adid, "");  // not text: ignored
}

TEST_F(AttributionServiceTest, AMalformedFeedIsReportedAndDeliversNothing) {
    WriteText(temp / "attribution_feed.json", "{ not json");
    // The capture must exist before the service starts, because the warning is logged during
    // Start.
    engine::LogCapture log;
    StartCollecting();
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "attribution_feed.json"), 1) << log.Dump();
}

TEST_F(AttributionServiceTest, AttributionBeforeStartHasNoCallbackToReach) {
    // Delivering without a callback must not fail. It still leaves a line in the record, marked as
    // not delivered.
    AttributionService::DeliverAttribution(AttributionRecord{});
    EXPECT_FALSE(AttributionService::IsStarted());
    EXPECT_EQ(RecordedAttributionCalls().back()["delivered"], false);
}
