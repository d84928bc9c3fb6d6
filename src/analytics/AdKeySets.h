#pragma once

#include <memory>
#include <string_view>

#include "analytics/AdKeySettings.h"
#include "analytics/AdKeys.h"

namespace Brisquel {

/// A key set whose values come from its section of the ad key settings file.
class ConfiguredAdKeys : public AdKeys {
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
    Brisquel::NullableString MaxInterstitialAdUnitId() const override {
        return Configured("MaxInterstitialAdUnitId");
    }
    Brisquel::NullableString MaxRewardedAdUnitId() const override {
        return Configured("MaxRewardedAdUnitId");
    }
    Brisquel::NullableString MaxBannerAdUnitId() const override {
        return Configured("MaxBannerAdUnitId");
    }
    Brisquel::NullableString AdjustAppToken() const override {
        return Configured("AdjustAppToken");
    }
    Brisquel::NullableString AdjustEngagementEventToken() const override {
        return Configured("AdjustEngagementEventToken");
    }
    Brisquel::NullableString AdjustLevelEndEventToken() const override {
        return Configured("AdjustLevelEndEventToken");
    }
    Brisquel::NullableString AdjustLevelLoopEventToken() const override {
        return Configured("AdjustLevelLoopEventToken");
    }
    Brisquel::NullableString AdjustSessionStartEventToken() const override {
        return Configured("AdjustSessionStartEventToken");
    }
};

/// The keys of the cost-per-install test build: the app token, with the level events blank.
class AdKeysCpiTest : public Brisquel::ConfiguredAdKeys {
public:
    AdKeysCpiTest() : ConfiguredAdKeys("AdKeysCpiTest") {}
    Brisquel::NullableString MaxInterstitialAdUnitId() const override {
        return Configured("MaxInterstitialAdUnitId");
    }
    Brisquel::NullableString MaxRewardedAdUnitId() const override {
        return Configured("MaxRewardedAdUnitId");
    }
    Brisquel::NullableString MaxBannerAdUnitId() const override {
        return Configured("MaxBannerAdUnitId");
    }
    Brisquel::NullableString AdjustAppToken() const override {
        return Configured("AdjustAppToken");
    }
    Brisquel::NullableString AdjustEngagementEventToken() const override {
        return Configured("AdjustEngagementEventToken");
    }
    Brisquel::NullableString AdjustLevelEndEventToken() const override {
        return Configured("AdjustLevelEndEventToken");
    }
    Brisquel::NullableString AdjustLevelLoopEventToken() const override {
        return Configured("AdjustLevelLoopEventToken");
    }
    Brisquel::NullableString AdjustLevelStartEventToken() const override {
        return Configured("AdjustLevelStartEventToken");
    }
};
