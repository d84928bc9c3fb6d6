#pragma once

#include "analytics/AnalyticsTypes.h"

namespace Brisquel::HyperCasual {

/// The analytics backend the event queue delivers to.
class IFirebaseWrapper {
public:
    virtual ~IFirebaseWrapper() = default;

    /// The backend is still starting; nothing is handed to it meanwhile.
    virtual bool Initializing() const = 0;
    /// The backend accepts data.
    virtual bool Ready() const = 0;
    virtual void SendEvent(const AnalyticsEvent& event) = 0;
    virtual void SendUserProperty(const AnalyticsUserProperty& property) = 0;
};

}  // namespace Brisquel::HyperCasual
