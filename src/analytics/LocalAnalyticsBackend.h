#pragma once

#include <filesystem>
#include <string_view>

#include "analytics/IFirebaseWrapper.h"

namespace Brisquel::HyperCasual {

/// An analytics backend for development: writes each delivered event and set of user
/// properties as one JSON line to "analytics.jsonl" in the data folder.
class LocalAnalyticsBackend : public IFirebaseWrapper {
public:
    static constexpr std::string_view kFileName = "analytics.jsonl";
    static std::filesystem::path RecordFile();

    bool Initializing() const override { return false; }
    bool Ready() const override { return true; }
    void SendEvent(const AnalyticsEvent& event) override;
    void SendUserProperty(const AnalyticsUserProperty& property) override;
};

}  // namespace Brisquel::HyperCasual
