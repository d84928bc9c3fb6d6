/*
 * Buffers analytics events in a first-in, first-out queue and delivers them once the attached
 * backend is no longer initializing. Every added event passes through the private addEvent, which
 * bounds the queue and then tries to send; ManualUpdate repeats the attempt for events that had to
 * wait. TrySend delivers the user property ahead of the queued events. Ad revenue and purchases
 * are also handed straight to the attribution wrapper, whatever state the queue is in.
 */
#include "analytics/Analytics.h"

#include "analytics/AdjustWrapper.h"
#include "platform/core/Log.h"
#include "platform/runtime/Application.h"

namespace Brisquel::HyperCasual {

Analytics::Analytics(engine::Ref<AdjustWrapper> adjust) : adjust_(std::move(adjust)) {}

// Sends nothing itself: waiting events go out on the next ManualUpdate, or when another event or
// user property is added.
void Analytics::SetFirebase(std::shared_ptr<IFirebaseWrapper> firebase) {
    firebase_ = std::move(firebase);
}

// The first-open event is queued ahead of the session start, and the queue keeps that order on
// delivery.
void Analytics::Initialize(bool firstOpen) {
    Param version("version", NullableString(engine::Application::version()));
    if (firstOpen) AddEvent("bq_first_open", {version});
    AddEvent("bq_session_start", {version});
}

void Analytics::ManualUpdate() {
    TrySend();
}

void Analytics::AddEvent(EventType eventType, std::vector<Param> parameters) {
    addEvent(eventType, std::nullopt, std::move(parameters));
}

void Analytics::AddEvent(std::string customEventName, std::vector<Param> parameters) {
    addEvent(EventType::Custom, std::move(customEventName), std::move(parameters));
}

void Analytics::AddErrorEvent(NullableString message) {
    AddEvent("bq_error", {Param("arg", std::move(message))});
}

// The queued event carries only the caller's placement and the amount; network, ad unit and
// mediation placement go to the attribution wrapper alone. That call does not wait for a backend,
// so it is made even if the queued event is later dropped.
void Analytics::AddRevenueEvent(NullableString userPlacement, double revenue,
                                const std::string& networkName, const std::string& adUnitId,
                                const std::string& maxPlacement) {
    AddEvent("bq_revenue",
             {Param("placement", std::move(userPlacement)), Param("revenue", revenue)});
    if (AdjustWrapper* adjust = adjust_.get()) {
        adjust->SendMaxRevenueEvent(revenue, networkName, adUnitId, maxPlacement);
    }
}

void Analytics::AddPurchaseEvent(const PurchasedItem& item) {
    AddEvent("bq_purchase",
             {Param("id", NullableString(item.id)), Param("price", item.localizedPrice.ToDouble()),
              Param("currency", NullableString(item.currencyCode))});
    if (AdjustWrapper* adjust = adjust_.get()) {
        adjust->SendPurchaseEvent(item.localizedPrice, item.currencyCode);
    }
    engine::Log::Info("PurchaseEvent: {} {} {} {}", item.id, item.localizedPrice.ToString(),
                      item.currencyCode, item.priceString);
}

// The values are sent at most once per Analytics object. Setting them again before delivery
// replaces what will be sent; after delivery it changes only what userProperty() returns.
void Analytics::SetUserProperty(std::vector<std::pair<std::string, std::string>> pairs) {
    userProperty_ = UserProperty{std::move(pairs)};
    TrySend();
}

void Analytics::addEvent(EventType eventType, NullableString customName,
                         std::vector<Param> parameters) {
    // Makes room before the push, so the queue never exceeds kMaxWaitingEvents: with 1024 waiting,
    // the oldest is removed and the new one brings the count back to 1024. The warning is logged
    // only for the first drop.
    if (eventQueue_.size() >= kMaxWaitingEvents) {
        eventQueue_.Pop();
        if (!warnedDropping_)
            engine::Log::Warning(
                "analytics: {} events are waiting for a backend; the oldest are dropped from now "
                "on",
                kMaxWaitingEvents);
        warnedDropping_ = true;
    }
    // Only custom events carry a name, whichever way they were made.
    if (eventType == EventType::Custom && customName) {
        eventQueue_.Push(Event(std::move(*customName), std::move(parameters)));
    } else {
        // A Custom event added by type alone also lands here and keeps an absent name.
        eventQueue_.Push(Event(eventType, std::move(parameters)));
    }
    TrySend();
}

// Does nothing without a backend or while it is initializing. Once initializing ends the queue is
// drained even if the backend is not Ready; SendEvent then skips the backend and calls only the
// wrapper. Each event leaves the queue before it is sent, so a backend that adds events from
// inside SendEvent does not receive the same one twice.
void Analytics::TrySend() {
    if (!firebase_ || firebase_->Initializing()) return;
    if (!userPropertySent_ && userProperty_) SendUserProperty();
    while (!eventQueue_.empty()) SendEvent(eventQueue_.Pop());
}

void Analytics::SendEvent(const Event& event) {
    // Held by a local: the backend may replace itself while it receives the event.
    std::shared_ptr<IFirebaseWrapper> firebase = firebase_;
    if (firebase && firebase->Ready()) firebase->SendEvent(event);
    if (AdjustWrapper* adjust = adjust_.get()) adjust->SendEvent(event);
}

void Analytics::SendUserProperty() {
    // Marked first, so a backend that sets new properties while receiving these is not sent
    // them again from inside.
    userPropertySent_ = true;
    std::shared_ptr<IFirebaseWrapper> firebase = firebase_;
    if (firebase && firebase->Ready()) firebase->SendUserProperty(*userProperty_);
    if (AdjustWrapper* adjust = adjust_.get()) adjust->SendUserProperty(*userProperty_);
}

}  // namespace Brisquel::HyperCasual
