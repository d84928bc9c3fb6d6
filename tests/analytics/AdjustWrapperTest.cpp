/*
 * Drives the attribution wrapper by hand and compares the calls recorded by the attribution
 * service with the expected ones. ManualStart must come first in nearly every test. With the
 * shipped keys it leaves two records, the service start and the app-start event, so later calls
 * are looked up from index 2. The other tests cover level events, the engagement clock, revenue,
 * and attribution data coming back from the service. The last test needs no engine and checks only
 * how that data is written as text.
 */
#include <gtest/gtest.h>

#include "analytics/AdjustWrapper.h"
#include "analytics/AnalyticsFixture.h"
#include "analytics/AttributionInfo.h"

using Brisquel::HyperCasual::AdjustWrapper;
using Brisquel::HyperCasual::AnalyticsEvent;
using Brisquel::HyperCasual::AnalyticsUserProperty;
using Brisquel::HyperCasual::AttributionInfo;
using engine::AttributionRecord;
using engine::AttributionService;
using testing_support::RecordedAttributionCallNames;
using testing_support::RecordedAttributionCalls;
using testing_support::ScopedAssets;
using Names = std::vector<std::string>;

namespace {

class AdjustWrapperTest : public testing_support::AnalyticsTest {
protected:
    // The wrapper is returned unstarted, so a test can change the assets or look at its state
    // first. The object's name matters: the service start reports it as callbackObject.
    AdjustWrapper* MakeWrapper() {
        return engine::GameObject::Create("CpiKit")->AddComponent<AdjustWrapper>();
    }

    // Tokens of the trackEvent calls recorded after the first `skip` calls.
    static Names TrackedTokens(size_t skip = 0) {
        Names tokens;
        auto calls = RecordedAttributionCalls();
        // The skip counts calls of every kind, not just trackEvent. A skip of 2 passes over the
        // start call and the app-start event.
        for (size_t i = skip; i < calls.size(); ++i)
            if (calls[i]["call"] == "trackEvent") tokens.push_back(calls[i]["token"]);
        return tokens;
    }
};

}  // namespace

TEST_F(AdjustWrapperTest, StartConfiguresTheServiceAndSendsTheAppStartEvent) {
    MakeWrapper()->ManualStart();
    auto calls = RecordedAttributionCalls();
    // An assertion, not an expectation, because the lines below index into the list.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0]["call"], "start");
    EXPECT_EQ(calls[0]["appToken"], "sample0app12");
    EXPECT_EQ(calls[0]["environment"], "production");
    EXPECT_EQ(calls[0]["needsCost"], true);
    EXPECT_EQ(calls[0]["attributionCallback"], true);
    EXPECT_EQ(calls[0]["callbackObject"], "CpiKit");
    EXPECT_EQ(calls[1]["call"], "trackEvent");
    EXPECT_EQ(calls[1]["token"], "smpl04");
}

TEST_F(AdjustWrapperTest, LevelEventsFollowTheKeySetInEffect) {
    AdjustWrapper* wrapper = MakeWrapper();
    wrapper->ManualStart();
    wrapper->OnLevelStart();  // no level-start token in the released key set
    wrapper->OnLevelEnd(false);
    wrapper->OnLevelEnd(true);
    // A level end sends smpl02 whatever its argument, and true adds smpl03 after it. The two ends
    // therefore give three tokens, and the level start gives none.
    EXPECT_EQ(TrackedTokens(2), (Names{"smpl02", "smpl02", "smpl03"}));
}

TEST_F(AdjustWrapperTest, EmptyTokensSendNothing) {
    ScopedAssets assets;
    // Only the app token and the level-loop token are filled. The start then sends no app-start
    // event, and the level end is reduced to its loop event.
    assets.Write("settings/ad_keys.json", R"({"AdKeysNewGame": {"AdjustAppToken": "app000000000",
        "AdjustSessionStartEventToken": "", "AdjustLevelEndEventToken": "",
        "AdjustLevelLoopEventToken": "loop01"}})");
    AdjustWrapper* wrapper = MakeWrapper();
    wrapper->ManualStart();
    wrapper->OnLevelEnd(true);
    EXPECT_EQ(RecordedAttributionCallNames(), (Names{"start", "trackEvent"}));
    EXPECT_EQ(TrackedTokens(), (Names{"loop01"}));
}

TEST_F(AdjustWrapperTest, TheEngagementClockAdvancesAtMostAFrameStepOfTwentiethsOfASecond) {
    struct Case {
        float frame;
        int firstEventFrame;  // about interval / min(frame, 0.05)
    };
    // Both cases come to 30 seconds of clock time. A frame of 0.1 counts as 0.05, and 600 * 0.05 =
    // 30; a frame of 1/60 is below the cap and counts in full, and 1800 / 60 = 30.
    for (Case c : {Case{0.1f, 600}, Case{1.f / 60.f, 1800}}) {
        // Both the service state and its record file are cleared, so the second case again finds
        // its start calls at indexes 0 and 1.
        AttributionService::Reset();
        std::filesystem::remove(AttributionService::RecordFile());
        AdjustWrapper* wrapper = MakeWrapper();
        wrapper->ManualStart();
        int fired = -1;
        // The limit of twice the expected frame ends the loop even if the event never comes; fired
        // then stays -1 and the check below fails.
        for (int frame = 1; frame <= 2 * c.firstEventFrame && fired < 0; ++frame) {
            engine_->Frame(c.frame);
            float before = wrapper->engagementClock();
            wrapper->ManualUpdate();
            // The clock only drops when an interval has been taken off it, so a smaller value than
            // before marks the frame of the event.
            if (wrapper->engagementClock() < before) fired = frame;
        }
        // Summing float steps may reach the interval a frame early or late, hence the tolerance.
        EXPECT_NEAR(fired, c.firstEventFrame, 2) << "frame " << c.frame;
        EXPECT_EQ(TrackedTokens(2), (Names{"smpl01"}));
        EXPECT_LT(wrapper->engagementClock(), 0.05f);  // the remainder carries over
        engine::Object::DestroyImmediate(wrapper->gameObject());
    }
}

TEST_F(AdjustWrapperTest, RevenueAndAuthorisationCallsReachTheService) {
    AdjustWrapper* wrapper = MakeWrapper();
    wrapper->ManualStart();
    wrapper->SendPurchaseEvent(*Brisquel::HyperCasual::Decimal::Parse("4.99"), "EUR");
    wrapper->SendMaxRevenueEvent(0.02, "network", "unit", "placement");
    wrapper->OnMaxSdkInitialized();
    // Both routes reach the service, but only the direct CheckNewAttStatus call writes the log
    // line. This check has to stand between the two calls to show that.
    EXPECT_FALSE(log_.Contains("checkForNewAttStatus"));
    wrapper->CheckNewAttStatus();
    EXPECT_EQ(log_.Count(engine::LogLevel::Info, "Adjust.checkForNewAttStatus() called."), 1);

    // Indexes 2 and 3 are the purchase and the ad revenue; 4 and 5 are the two status checks, one
    // from each route.
    auto calls = RecordedAttributionCalls();
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[2]["revenue"], 4.99);
    EXPECT_EQ(calls[2]["currency"], "EUR");
    EXPECT_EQ(calls[3]["call"], "trackAdRevenue");
    EXPECT_EQ(calls[4]["call"], "checkForNewAttStatus");
    EXPECT_EQ(calls[5]["call"], "checkForNewAttStatus");
}

TEST_F(AdjustWrapperTest, QueuedAnalyticsDataIsNotForwarded) {
    AdjustWrapper* wrapper = MakeWrapper();
    wrapper->ManualStart();
    wrapper->SendEvent(AnalyticsEvent("bq_session_start", {}));
    wrapper->SendUserProperty(AnalyticsUserProperty{{{"k", "v"}}});
    // The two calls are those of the start; neither the event nor the user property adds one.
    EXPECT_EQ(RecordedAttributionCalls().size(), 2u);
}

TEST_F(AdjustWrapperTest, ReportedAttributionReplacesTheLastAndIsLogged) {
    AdjustWrapper* wrapper = MakeWrapper();
    // There is no attribution until the service delivers one, so callers have to expect null.
    EXPECT_EQ(wrapper->Attribution(), nullptr);
    wrapper->ManualStart();
    AttributionRecord first;
    first.network = "Organic";
    AttributionService::DeliverAttribution(first);
    ASSERT_NE(wrapper->Attribution(), nullptr);
    EXPECT_EQ(wrapper->Attribution()->Network, "Organic");
    EXPECT_TRUE(log_.Contains("[AttributeionInfo]\n\tAdId: \n\tNetwork: Organic\n")) << log_.Dump();

    AttributionRecord second;
    second.network = "Paid";
    second.costAmount = 0.75;
    AttributionService::DeliverAttribution(second);
    // The pointer is fetched again after each delivery instead of being kept from the first one.
    EXPECT_EQ(wrapper->Attribution()->Network, "Paid");
    EXPECT_EQ(wrapper->Attribution()->CostAmount, 0.75);

    engine::Object::DestroyImmediate(wrapper->gameObject());
    AttributionService::DeliverAttribution(first);  // reaches nothing, harms nothing
}

TEST(AttributionInfoText, ListsEveryMemberInOrderAndAnAbsentCostAsZero) {
    AttributionInfo info;
    info.AdId = "id-1";
    info.Network = "Net";
    info.Campaign = "Spring";
    info.TrackerToken = "tok";
    info.CostType = "cpi";
    info.CostCurrency = "USD";
    EXPECT_EQ(
        info.ToString(),
        "[AttributeionInfo]\n\tAdId: id-1\n\tNetwork: Net\n\tAdGroup: \n\tCampaign: Spring\n"
        "\tCreative: \n\tClickLabel: \n\tTrackerName: \n\tTrackerToken: tok\n\tCostType: cpi\n"
        "\tCostAmount: 0\n\tCostCurrency: USD\n\tFbInstallReferrer: \n");
    // The same object now prints its amount, so the 0 above came from the cost being unset.
    info.CostAmount = 1.25;
    EXPECT_NE(info.ToString().find("\tCostAmount: 1.25\n"), std::string::npos);
}
