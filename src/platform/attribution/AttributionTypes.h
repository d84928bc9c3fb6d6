#pragma once

#include <functional>
#include <optional>
#include <string>

namespace engine {

enum class AttributionEnvironment { Sandbox, Production };

/// The install attribution the service reports back. Empty text means the service sent none.
struct AttributionRecord {
    std::string adid;
    std::string network;
    std::string adgroup;
    std::string campaign;
    std::string creative;
    std::string clickLabel;
    std::string trackerName;
    std::string trackerToken;
    std::string costType;
    std::optional<double> costAmount;
    std::string costCurrency;
    std::string fbInstallReferrer;
};

using AttributionCallback = std::function<void(const AttributionRecord&)>;

/// How the service is started: the app's token, where it reports, what it reports back.
struct AttributionConfig {
    AttributionConfig(std::string token, AttributionEnvironment where)
        : appToken(std::move(token)), environment(where) {}

    std::string appToken;
    AttributionEnvironment environment;
    bool needsCost = false;
    AttributionCallback attributionChanged;
    /// The scene object the callback is meant for; kept for the record only.
    std::string callbackObjectName;
};

/// One event to track by its token, optionally with revenue.
struct AttributionEvent {
    explicit AttributionEvent(std::string eventToken) : token(std::move(eventToken)) {}
    void SetRevenue(double amount, std::string currencyCode) {
        revenue = amount;
        currency = std::move(currencyCode);
    }

    std::string token;
    std::optional<double> revenue;
    std::string currency;
};

/// Revenue earned from showing an ad, as reported by the ad network.
struct AdRevenueRecord {
    explicit AdRevenueRecord(std::string sourceName) : source(std::move(sourceName)) {}
    void SetRevenue(double amount, std::string currencyCode) {
        revenue = amount;
        currency = std::move(currencyCode);
    }

    std::string source;
    std::optional<double> revenue;
    std::string currency;
    std::string network;
    std::string unit;
    std::string placement;
};

}  // namespace engine
