#pragma once

#include <string>

#include "analytics/Decimal.h"

namespace Brisquel::HyperCasual {

/// What the store reports about a bought product.
struct PurchasedItem {
    std::string id;            // the product identifier
    std::string priceString;   // the price as shown to the player, with its currency sign
    Decimal localizedPrice;    // the price in the player's currency
    std::string currencyCode;  // three letters, such as "USD"
};

}  // namespace Brisquel::HyperCasual
