#pragma once

#include <string_view>

#include "platform/core/Component.h"

namespace Brisquel::HyperCasual {

/// Placed in a scene, makes sure the analytics kit exists: when no kit is loaded it creates one
/// from its template and keeps it across scene changes.
class CpiTestKitLauncher : public engine::Component {
public:
    static constexpr std::string_view kKitTemplate = "analytics/CpiKit.json";

    void Start() override;
};

}  // namespace Brisquel::HyperCasual
