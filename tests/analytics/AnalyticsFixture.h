#pragma once

#include <string>
#include <vector>

#include "analytics/AnalyticsTypes.h"
#include "analytics/IFirebaseWrapper.h"
#include "platform/attribution/AttributionService.h"
#include "platform/attribution/RecordedCalls.h"
#include "platform/resources/Resources.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Settings.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

namespace testing_support {

/// An engine with a fresh data folder, a fresh attribution stand-in and the shipped assets.
class AnalyticsTest : public EngineTest {
protected:
    AnalyticsTest() {
        engine::DataFolder::SetOverride(data.path());
        engine::AttributionService::Reset();
    }

    TempFolder data;
};

/// Uses its own assets folder while it lives; the shipped one afterwards.
class ScopedAssets {
public:
    ScopedAssets() : previous_(engine::Resources::Root()) {
        engine::Resources::UnloadAll();
        engine::Resources::SetRoot(folder.path());
    }
    ~ScopedAssets() { engine::Resources::SetRoot(previous_); }
    void Write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((folder.path() / path).parent_path());
        WriteText(folder.path() / path, text);
    }

    TempFolder folder;

private:
    std::filesystem::path previous_;
};

/// A backend whose state the test sets, keeping what it is given.
class FakeBackend : public Brisquel::HyperCasual::IFirebaseWrapper {
public:
    bool initializing = false;
    bool ready = true;
    std::vector<Brisquel::HyperCasual::AnalyticsEvent> events;
    std::vector<Brisquel::HyperCasual::AnalyticsUserProperty> properties;

    bool Initializing() const override { return initializing; }
    bool Ready() const override { return ready; }
    void SendEvent(const Brisquel::HyperCasual::AnalyticsEvent& e) override { events.push_back(e); }
    void SendUserProperty(const Brisquel::HyperCasual::AnalyticsUserProperty& p) override {
        properties.push_back(p);
    }
};

/// The custom name of an event, or its kind for the predefined kinds.
inline std::string Describe(const Brisquel::HyperCasual::AnalyticsEvent& event) {
    using Brisquel::HyperCasual::AnalyticsEventType;
    if (event.CustomName()) return *event.CustomName();
    switch (event.Type()) {
        case AnalyticsEventType::AppOpen:
            return "(AppOpen)";
        case AnalyticsEventType::LevelStart:
            return "(LevelStart)";
        case AnalyticsEventType::LevelEnd:
            return "(LevelEnd)";
        case AnalyticsEventType::Custom:
            return "(Custom)";
    }
    return "?";
}

template <class Queue>
std::vector<std::string> DescribeQueue(const Queue& queue) {
    std::vector<std::string> names;
    for (size_t i = 0; i < queue.size(); ++i) names.push_back(Describe(queue[i]));
    return names;
}

}  // namespace testing_support
