/*
 * Turns session moments, purchases and ad revenue into calls on the attribution service.
 * ManualStart comes first: it creates the key set that Token reads, and until then Token yields
 * nothing. Level, session and engagement events go through the token overload of SendEvent, which
 * drops an event without a token, while purchases and ad revenue are tracked directly. The service
 * reports back through a callback that replaces the stored attribution.
 */
#include "analytics/AdjustWrapper.h"

#include <algorithm>

#include "platform/attribution/AttributionService.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/Time.h"
#include "platform/serialize/TypeRegistry.h"

namespace Brisquel::HyperCasual {

void AdjustWrapper::Reflect(engine::Reflector<AdjustWrapper>& r) {
    r.Field("engagementEventInterval", &AdjustWrapper::engagementEventInterval);
}

void AdjustWrapper::ManualStart() {
    // The key set must exist before the first Token call. With no key set, the app token would
    // fall back to "" and the session-start event would be dropped.
    adKeys_ = AdKeys::Instantiate();
    engine::AttributionConfig config(Token(&AdKeys::AdjustAppToken).value_or(""),
                                     engine::AttributionEnvironment::Production);
    config.needsCost = true;
    // The service may report long after this object is gone.
    config.attributionChanged =
        [self = engine::Ref<AdjustWrapper>(this)](const engine::AttributionRecord& attribution) {
            if (AdjustWrapper* wrapper = self.get()) wrapper->OnAttributionChanged(attribution);
        };
    config.callbackObjectName = gameObject() ? gameObject()->name() : std::string();
    engine::AttributionService::Start(config);
    // Sent after Start, so the service has its configuration before it receives the first event.
    SendEvent(Token(&AdKeys::AdjustSessionStartEventToken));
}

// Each call adds at most kMaxFrameStep to the clock, so a long stall counts as 0.05 s of play. The
// interval is subtracted rather than the clock set to zero, which carries the remainder over: with
// an interval of 30, a clock at 29.98 plus 0.05 reaches 30.03, sends one event and goes on from
// 0.03.
void AdjustWrapper::ManualUpdate() {
    time_ += std::min(engine::Time::unscaledDeltaTime(), kMaxFrameStep);
    if (time_ >= engagementEventInterval) {
        SendEvent(Token(&AdKeys::AdjustEngagementEventToken));
        time_ -= engagementEventInterval;
    }
}

void AdjustWrapper::OnLevelStart() {
    SendEvent(Token(&AdKeys::AdjustLevelStartEventToken));
}

// A level that closes the loop sends two events, the level end first and then the loop.
void AdjustWrapper::OnLevelEnd(bool justLooped) {
    SendEvent(Token(&AdKeys::AdjustLevelEndEventToken));
    if (justLooped) SendEvent(Token(&AdKeys::AdjustLevelLoopEventToken));
}

void AdjustWrapper::SendEvent(const AnalyticsEvent& /*event*/) {}

void AdjustWrapper::SendUserProperty(const AnalyticsUserProperty& /*property*/) {}

void AdjustWrapper::SendPurchaseEvent(const Decimal& revenue, const std::string& currencyCode) {
    // No token check here: the service decides what an event without a token means.
    engine::AttributionEvent event(Token(&AdKeys::AdjustPurchaseEventToken).value_or(""));
    event.SetRevenue(revenue.ToDouble(), currencyCode);
    engine::AttributionService::TrackEvent(event);
}

// Takes no key from AdKeys, so ad revenue is tracked even when every event token is absent. The
// amount is passed on as USD without conversion.
void AdjustWrapper::SendMaxRevenueEvent(double revenue, const std::string& networkName,
                                        const std::string& adUnitId, const std::string& placement) {
    engine::AdRevenueRecord record(kAdRevenueSource);
    record.SetRevenue(revenue, kAdRevenueCurrency);
    record.network = networkName;
    record.unit = adUnitId;
    record.placement = placement;
    engine::AttributionService::TrackAdRevenue(record);
}

void AdjustWrapper::OnMaxSdkInitialized() {
    engine::AttributionService::CheckForNewAttStatus();
}

void AdjustWrapper::CheckNewAttStatus() {
    engine::AttributionService::CheckForNewAttStatus();
    engine::Log::Info("Adjust.checkForNewAttStatus() called.");
}

// A key that is absent and a key that is empty both mean that this build does not report the
// event.
void AdjustWrapper::SendEvent(const NullableString& token) {
    if (!token || token->empty()) return;
    engine::AttributionService::TrackEvent(engine::AttributionEvent(*token));
}

// Calls the key getter through a member pointer. The getters are virtual, so the override of the
// derived key set answers.
NullableString AdjustWrapper::Token(NullableString (AdKeys::*key)() const) const {
    return adKeys_ ? (adKeys_.get()->*key)() : std::nullopt;
}

// Each report builds a new immutable object, so a caller still holding an earlier Attribution()
// result keeps it unchanged.
void AdjustWrapper::OnAttributionChanged(const engine::AttributionRecord& attribution) {
    auto info = std::make_shared<const AttributionInfo>(AttributionInfo::From(attribution));
    attribution_ = info;
    engine::Log::Info(info->ToString());
}

}  // namespace Brisquel::HyperCasual

ENGINE_REGISTER_COMPONENT(Brisquel::HyperCasual::AdjustWrapper, engine::Component)
