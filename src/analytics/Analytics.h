#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analytics/AnalyticsTypes.h"
#include "analytics/FifoQueue.h"
#include "analytics/IFirebaseWrapper.h"
#include "analytics/PurchasedItem.h"
#include "platform/core/Ref.h"

namespace Brisquel::HyperCasual {

class AdjustWrapper;

/// The game's analytics events, queued in order until a backend has finished starting, then
/// delivered to it and to the attribution wrapper. Revenue and purchases also reach the
/// attribution service at once.
class Analytics {
public:
    using EventType = AnalyticsEventType;
    using ParamType = AnalyticsParamType;
    using ValueType = AnalyticsValueType;
    using Param = AnalyticsParam;
    using Event = AnalyticsEvent;
    using UserProperty = AnalyticsUserProperty;

    /// Events kept while no backend takes them; beyond this the oldest are dropped, so that a
    /// session without a backend does not grow for ever.
    static constexpr size_t kMaxWaitingEvents = 1024;

    explicit Analytics(engine::Ref<AdjustWrapper> adjust);

    /// Attaches or replaces the backend.
    void SetFirebase(std::shared_ptr<IFirebaseWrapper> firebase);
    /// Queues the start-of-session events; a first start also gets the first-open event.
    void Initialize(bool firstOpen);
    /// Delivery attempt; the owner calls it once per frame.
    void ManualUpdate();

    void AddEvent(EventType eventType, std::vector<Param> parameters);
    void AddEvent(std::string customEventName, std::vector<Param> parameters);
    void AddErrorEvent(NullableString message);
    void AddRevenueEvent(NullableString userPlacement, double revenue,
                         const std::string& networkName, const std::string& adUnitId,
                         const std::string& maxPlacement);
    void AddPurchaseEvent(const PurchasedItem& item);
    void SetUserProperty(std::vector<std::pair<std::string, std::string>> pairs);

    /// Events not delivered yet, oldest first.
    const FifoQueue<Event>& eventQueue() const { return eventQueue_; }
    const std::optional<UserProperty>& userProperty() const { return userProperty_; }
    bool userPropertySent() const { return userPropertySent_; }

private:
    void addEvent(EventType eventType, NullableString customName, std::vector<Param> parameters);
    void TrySend();
    void SendEvent(const Event& event);
    void SendUserProperty();

    FifoQueue<Event> eventQueue_;
    std::optional<UserProperty> userProperty_;
    bool userPropertySent_ = false;
    bool warnedDropping_ = false;
    engine::Ref<AdjustWrapper> adjust_;
    std::shared_ptr<IFirebaseWrapper> firebase_;
};

}  // namespace Brisquel::HyperCasual
