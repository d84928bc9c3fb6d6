#pragma once

#include <memory>
#include <string>

#include "analytics/AdKeys.h"
#include "analytics/AnalyticsTypes.h"
#include "analytics/AttributionInfo.h"
#include "analytics/Decimal.h"
#include "platform/core/Component.h"
#include "platform/serialize/ReflectFwd.h"

namespace engine {
struct AttributionRecord;
}

namespace Brisquel::HyperCasual {

/// Reports the session to the attribution service: app start, level start, end and loop, a
/// periodic engagement event, ad revenue and purchases; keeps the attribution reported back.
class AdjustWrapper : public engine::Component {
public:
    using AttributionInfo = HyperCasual::AttributionInfo;

    /// Seconds of (capped) play between engagement events.
    float engagementEventInterval = 30;

    static void Reflect(engine::Reflector<AdjustWrapper>& r);

    /// The latest attribution the service reported; null until the first report.
    std::shared_ptr<const AttributionInfo> Attribution() const { return attribution_; }

    /// Picks the key set, starts the service and sends the app-start event.
    void ManualStart();
    /// Runs the engagement clock; the owner calls it once per frame.
    void ManualUpdate();
    void OnLevelStart();
    void OnLevelEnd(bool justLooped);

    /// Queued analytics data is not forwarded to the attribution service.
    void SendEvent(const AnalyticsEvent& event);
    void SendUserProperty(const AnalyticsUserProperty& property);
    void SendPurchaseEvent(const Decimal& revenue, const std::string& currencyCode);
    void SendMaxRevenueEvent(double revenue, const std::string& networkName,
                             const std::string& adUnitId, const std::string& placement);

    /// For the moment the ad mediation SDK has started: asks for the tracking authorisation.
    void OnMaxSdkInitialized();
    void CheckNewAttStatus();

    const AdKeys* adKeys() const { return adKeys_.get(); }
    /// Capped seconds since the last engagement event.
    float engagementClock() const { return time_; }

    static constexpr float kMaxFrameStep = 0.05f;
    static constexpr const char* kAdRevenueSource = "applovin_max_sdk";
    static constexpr const char* kAdRevenueCurrency = "USD";

private:
    void SendEvent(const NullableString& token);
    NullableString Token(NullableString (AdKeys::*key)() const) const;
    void OnAttributionChanged(const engine::AttributionRecord& attribution);

    std::shared_ptr<const AttributionInfo> attribution_;
    std::unique_ptr<AdKeys> adKeys_;
    float time_ = 0;
};

}  // namespace Brisquel::HyperCasual
