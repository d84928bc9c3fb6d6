#pragma once

#include <memory>

#include "analytics/AnalyticsTypes.h"
#include "analytics/DerivedClasses.h"

namespace Brisquel {

using HyperCasual::NullableString;

/// The ad and attribution keys of one build. Each key set is a class derived from this one
/// that overrides the keys it has; a key nobody overrides is absent.
class AdKeys {
public:
    AdKeys() = default;
    virtual ~AdKeys() = default;

    virtual NullableString MaxInterstitialAdUnitId() const { return std::nullopt; }
    virtual NullableString MaxRewardedAdUnitId() const { return std::nullopt; }
    virtual NullableString MaxBannerAdUnitId() const { return std::nullopt; }
    virtual NullableString AdjustAppToken() const { return std::nullopt; }
    virtual NullableString AdjustEngagementEventToken() const { return std::nullopt; }
    virtual NullableString AdjustLevelEndEventToken() const { return std::nullopt; }
    virtual NullableString AdjustLevelLoopEventToken() const { return std::nullopt; }
    virtual NullableString AdjustLevelStartEventToken() const { return std::nullopt; }
    virtual NullableString AdjustPurchaseEventToken() const { return std::nullopt; }
    virtual NullableString AdjustSessionStartEventToken() const { return std::nullopt; }

    /// The key set in effect: the first one the program declares (see AdKeySets.cpp).
    static std::unique_ptr<AdKeys> Instantiate() { return InstantiateDerivative<AdKeys>(); }
};

template <>
struct DerivedClassList<AdKeys> {
    static std::span<const DerivedClass<AdKeys>> Classes();
    static constexpr std::string_view kBaseName = "Brisquel.AdKeys";
};

}  // namespace Brisquel
