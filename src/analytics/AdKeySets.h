#pragma once

#include <memory>
#include <string_view>

#include "analytics/AdKeySettings.h"
#include "analytics/AdKeys.h"

namespace Brisquel {

/// A key set whose values come from its section of the ad key settings file. Both shipped sets
/// read the ad units, the app token and the level-end, loop and engagement tokens alike.
class ConfiguredAdKeys : public AdKeys {
public:
    NullableString MaxInterstitialAdUnitId() const override {
        return Configured("MaxInterstitialAdUnitId");
    }
    NullableString MaxRewardedAdUnitId() const override {
        return Configured("MaxRewardedAdUnitId");
    }
    NullableString MaxBannerAdUnitId() const override { return Configured("MaxBannerAdUnitId"); }
    NullableString AdjustAppToken() const override { return Configured("AdjustAppToken"); }
    NullableString AdjustEngagementEventToken() const override {
        return Configured("AdjustEngagementEventToken");
    }
    NullableString AdjustLevelEndEventToken() const override {
        return Configured("AdjustLevelEndEventToken");
    }
    NullableString AdjustLevelLoopEventToken() const override {
        return Configured("AdjustLevelLoopEventToken");
    }

protected:
    explicit ConfiguredAdKeys(std::string_view keySetName)
        : keySetName_(keySetName), settings_(AdKeySettings::Shared()) {}
    NullableString Configured(std::string_view key) const {
        return settings_->Value(keySetName_, key);
    }

private:
    std::string_view keySetName_;
    std::shared_ptr<const AdKeySettings> settings_;
};

}  // namespace Brisquel

/// The keys of the released game: every token but level start and purchase.
class AdKeysNewGame : public Brisquel::ConfiguredAdKeys {
public:
    AdKeysNewGame() : ConfiguredAdKeys("AdKeysNewGame") {}
    Brisquel::NullableString AdjustSessionStartEventToken() const override {
        return Configured("AdjustSessionStartEventToken");
    }
};

/// The keys of the cost-per-install test build: the app token, with the level events blank.
class AdKeysCpiTest : public Brisquel::ConfiguredAdKeys {
public:
    AdKeysCpiTest() : ConfiguredAdKeys("AdKeysCpiTest") {}
    Brisquel::NullableString AdjustLevelStartEventToken() const override {
        return Configured("AdjustLevelStartEventToken");
    }
};
