/*
 * Follows analytics events from the moment they are added, through the waiting queue, to a backend
 * that the test controls. Events wait while no backend is set or while it is still initializing,
 * and ManualUpdate hands them over once that is finished. Revenue and purchases also take a second
 * path: they go straight to the attribution service through the wrapper, without waiting for the
 * backend. The fake backend keeps what it receives, so order and content can be compared on both
 * sides.
 */
#include <gtest/gtest.h>

#include <memory>

#include "analytics/AdjustWrapper.h"
#include "analytics/Analytics.h"
#include "analytics/AnalyticsFixture.h"
#include "platform/runtime/Application.h"

using Brisquel::HyperCasual::AdjustWrapper;
using Brisquel::HyperCasual::Analytics;
using Brisquel::HyperCasual::Decimal;
using Brisquel::HyperCasual::NullableString;
using Brisquel::HyperCasual::PurchasedItem;
using testing_support::DescribeQueue;
using testing_support::FakeBackend;
using testing_support::RecordedAttributionCalls;
using Names = std::vector<std::string>;

namespace {

// The order of the members matters: analytics is built from wrapper, so wrapper has to be declared
// first. Both need the engine, which the base class has set up by then.
class AnalyticsQueue : public testing_support::AnalyticsTest {
protected:
    static AdjustWrapper* StartedWrapper() {
        auto* made = engine::GameObject::Create("Kit")->AddComponent<AdjustWrapper>();
        // The start itself records calls in the service, so the tests look at the last record or
        // compare counts instead of expecting an empty list.
        made->ManualStart();
        return made;
    }

    std::vector<Analytics::Param> LevelParams(int index) {
        // The level index comes first because the tests identify an event by Parameters()[0].
        return {Analytics::Param("level_index", index), Analytics::Param("total_play_time", 1.5)};
    }

    AdjustWrapper* wrapper = StartedWrapper();
    Analytics analytics{engine::Ref<AdjustWrapper>(wrapper)};
    std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>();
};

}  // namespace

TEST_F(AnalyticsQueue, AFirstStartOpensBeforeTheSessionALaterStartOnlyStartsTheSession) {
    analytics.Initialize(true);
    EXPECT_EQ(DescribeQueue(analytics.eventQueue()), (Names{"bq_first_open", "bq_session_start"}));
    // Both opening events carry the application version as their single parameter.
    for (size_t i = 0; i < 2; ++i) {
        const auto& params = analytics.eventQueue()[i].Parameters();
        ASSERT_EQ(params.size(), 1u);
        EXPECT_EQ(params[0].CustomName(), "version");
        EXPECT_EQ(params[0].StringValue(), engine::Application::version());
    }

    // A second object stands for a later run of the app; the flag passed to Initialize decides
    // whether the first-open event is added.
    Analytics later{engine::Ref<AdjustWrapper>(wrapper)};
    later.Initialize(false);
    EXPECT_EQ(DescribeQueue(later.eventQueue()), (Names{"bq_session_start"}));
}

TEST_F(AnalyticsQueue, EventsWaitInOrderUntilABackendHasStarted) {
    analytics.Initialize(false);
    analytics.AddEvent(Analytics::EventType::LevelStart, LevelParams(0));
    analytics.AddEvent(Analytics::EventType::Custom, LevelParams(0));
    // An update without a backend must leave the queue as it is.
    analytics.ManualUpdate();
    EXPECT_EQ(DescribeQueue(analytics.eventQueue()),
              (Names{"bq_session_start", "(LevelStart)", "(Custom)"}));

    // A backend that is set but still starting holds back the user property as well as the events.
    backend->initializing = true;
    analytics.SetFirebase(backend);
    analytics.SetUserProperty({{"cohort", "a"}});
    analytics.ManualUpdate();
    EXPECT_EQ(analytics.eventQueue().size(), 3u);
    EXPECT_FALSE(analytics.userPropertySent());
    EXPECT_TRUE(backend->events.empty());

    // This is the only change before the next update, so the end of initializing alone releases
    // everything.
    backend->initializing = false;
    analytics.ManualUpdate();
    EXPECT_TRUE(analytics.eventQueue().empty());
    ASSERT_EQ(backend->properties.size(), 1u);
    EXPECT_EQ(backend->properties[0].Pairs,
              (std::vector<std::pair<std::string, std::string>>{{"cohort", "a"}}));
    EXPECT_EQ(DescribeQueue(backend->events),
              (Names{"bq_session_start", "(LevelStart)", "(Custom)"}));
    // The parameters arrive with their event: level index 0, as given when it was added.
    EXPECT_EQ(backend->events[1].Parameters()[0].IntValue(), 0);
}

TEST_F(AnalyticsQueue, WithoutABackendOnlyTheNewestEventsWaitAndAreDeliveredInOrderLater) {
    // Ten events more than the queue can hold are added, each with its own number as the level
    // index. Numbers 0 to 9 are pushed out, so the oldest one left has index 10.
    constexpr int kExtra = 10;
    const int total = static_cast<int>(Analytics::kMaxWaitingEvents) + kExtra;
    for (int i = 0; i < total; ++i)
        analytics.AddEvent(Analytics::EventType::LevelStart, LevelParams(i));
    ASSERT_EQ(analytics.eventQueue().size(), Analytics::kMaxWaitingEvents);
    EXPECT_EQ(analytics.eventQueue()[0].Parameters()[0].IntValue(), kExtra) << "the oldest went";
    // Ten events are dropped but only one warning appears, so a long wait does not flood the log.
    EXPECT_EQ(log_.Count(engine::LogLevel::Warning), 1) << log_.Dump();

    analytics.SetFirebase(backend);
    analytics.ManualUpdate();
    EXPECT_TRUE(analytics.eventQueue().empty());
    ASSERT_EQ(backend->events.size(), Analytics::kMaxWaitingEvents);
    // Position i must hold number 10 + i, which shows that nothing is missing or out of order
    // after the drop.
    for (size_t i = 0; i < backend->events.size(); ++i)
        ASSERT_EQ(backend->events[i].Parameters()[0].IntValue(), kExtra + static_cast<int>(i));
}

TEST_F(AnalyticsQueue, ABackendThatStartedWithoutBecomingReadyDrainsTheQueueIntoNothing) {
    // Neither starting nor ready means that the start is over and did not succeed. Waiting longer
    // would be pointless, so the queue is emptied without delivery.
    backend->initializing = false;
    backend->ready = false;
    analytics.SetUserProperty({{"k", "v"}});
    analytics.Initialize(true);
    analytics.SetFirebase(backend);
    analytics.ManualUpdate();
    EXPECT_TRUE(analytics.eventQueue().empty());
    // The property counts as sent although the backend received nothing, which keeps it from being
    // tried again.
    EXPECT_TRUE(analytics.userPropertySent());
    EXPECT_TRUE(backend->events.empty());
    EXPECT_TRUE(backend->properties.empty());
}

TEST_F(AnalyticsQueue, UserPropertiesAreDeliveredOncePerRun) {
    analytics.SetFirebase(backend);
    analytics.SetUserProperty({{"first", "1"}});
    analytics.SetUserProperty({{"second", "2"}});
    analytics.ManualUpdate();
    ASSERT_EQ(backend->properties.size(), 1u);
    // The backend gets the first set only. The second replaces what userProperty() returns but is
    // not delivered in this run.
    EXPECT_EQ(backend->properties[0].Pairs[0].first, "first");
    EXPECT_EQ(analytics.userProperty()->Pairs[0].first, "second");
}

TEST_F(AnalyticsQueue, ErrorEventsCarryTheirMessageAbsentOnesAnEmptyOne) {
    analytics.AddErrorEvent(NullableString("boom"));
    // An absent message still makes an event, with an empty text as its argument.
    analytics.AddErrorEvent(std::nullopt);
    ASSERT_EQ(DescribeQueue(analytics.eventQueue()), (Names{"bq_error", "bq_error"}));
    EXPECT_EQ(analytics.eventQueue()[0].Parameters()[0].CustomName(), "arg");
    EXPECT_EQ(analytics.eventQueue()[0].Parameters()[0].StringValue(), "boom");
    EXPECT_EQ(analytics.eventQueue()[1].Parameters()[0].StringValue(), "");
}

TEST_F(AnalyticsQueue, RevenueReachesTheAttributionServiceWhileItsEventWaits) {
    analytics.AddRevenueEvent(NullableString("shop_banner"), 0.0125, "net-a", "unit-7",
                              "max_place");

    ASSERT_EQ(analytics.eventQueue().size(), 1u);
    const auto& event = analytics.eventQueue()[0];
    EXPECT_EQ(event.CustomName(), "bq_revenue");
    ASSERT_EQ(event.Parameters().size(), 2u);
    EXPECT_EQ(event.Parameters()[0].StringValue(), "shop_banner");
    EXPECT_EQ(event.Parameters()[1].CustomName(), "revenue");
    EXPECT_EQ(event.Parameters()[1].FloatValue(), 0.0125);

    // The wrapper's start calls come earlier in the record, so the newest entry is the one to look
    // at. It is there although no backend has been set.
    auto last = RecordedAttributionCalls().back();
    EXPECT_EQ(last["call"], "trackAdRevenue");
    EXPECT_EQ(last["source"], "applovin_max_sdk");
    EXPECT_EQ(last["revenue"], 0.0125);
    EXPECT_EQ(last["currency"], "USD");
    EXPECT_EQ(last["network"], "net-a");
    EXPECT_EQ(last["unit"], "unit-7");
    EXPECT_EQ(last["placement"], "max_place");
}

TEST_F(AnalyticsQueue, PurchasesKeepTheirDecimalTextWhereTheyAreReported) {
    // The decimal keeps its trailing zero, so the log shows 0.30. The event parameter and the
    // service receive a double, where 0.30 and 0.3 are the same value.
    PurchasedItem item{"gem_pack", "$0.30", *Decimal::Parse("0.30"), "USD"};
    analytics.AddPurchaseEvent(item);

    EXPECT_TRUE(log_.Contains("PurchaseEvent: gem_pack 0.30 USD $0.30")) << log_.Dump();
    const auto& params = analytics.eventQueue()[0].Parameters();
    ASSERT_EQ(params.size(), 3u);
    EXPECT_EQ(params[0].StringValue(), "gem_pack");
    EXPECT_EQ(params[1].CustomName(), "price");
    EXPECT_EQ(params[1].FloatValue(), 0.3);
    EXPECT_EQ(params[2].StringValue(), "USD");

    // The shipped key set has no purchase token; the event still goes to the service.
    auto last = RecordedAttributionCalls().back();
    EXPECT_EQ(last["call"], "trackEvent");
    EXPECT_EQ(last["revenue"], 0.3);
    EXPECT_EQ(last["currency"], "USD");
    EXPECT_EQ(last["token"], "");
}

TEST_F(AnalyticsQueue, AWrapperThatIsGoneIsSkipped) {
    // The count is taken before the wrapper goes, as its start has already recorded calls.
    size_t before = RecordedAttributionCalls().size();
    // Immediate destruction empties the reference that analytics holds before the next line uses
    // it.
    engine::Object::DestroyImmediate(wrapper->gameObject());
    analytics.AddRevenueEvent(NullableString("p"), 1.0, "n", "u", "m");
    analytics.SetFirebase(backend);
    analytics.ManualUpdate();
    EXPECT_EQ(RecordedAttributionCalls().size(), before);
    // Losing the wrapper costs only the attribution call; the event itself still reaches the
    // backend.
    EXPECT_EQ(backend->events.size(), 1u);
}
