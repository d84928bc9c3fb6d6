#pragma once

#include <memory>
#include <optional>

#include "analytics/AdjustWrapper.h"
#include "analytics/Analytics.h"
#include "analytics/CpiTestKitSaveData.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/serialize/ReflectFwd.h"

namespace Brisquel::HyperCasual {

/// Hosts the game's analytics: keeps the play time and the count of finished levels across
/// runs, and reports the session and each level start and end to the event queue and the
/// attribution wrapper.
class CpiTestKit : public engine::Component {
public:
    enum class State { NotStarted = 0, Ready = 1, Released = 2 };
    using SaveData = CpiTestKitSaveData;

    /// Where the record lives in the stored settings.
    static constexpr const char* kSaveDataKey = "Brisquel.HyperCasual.CpiTestKit.SaveData";
    /// Where a stored record that cannot be read is kept before a fresh one replaces it.
    static constexpr const char* kUnreadableSaveDataKey =
        "Brisquel.HyperCasual.CpiTestKit.SaveData.unreadable";
    /// The stored-settings switch that attaches the local analytics backend ("1" or "true").
    static constexpr const char* kLocalBackendKey = "Brisquel.HyperCasual.LocalAnalyticsBackend";

    /// The attribution wrapper; the one on this object when not configured.
    engine::Ref<AdjustWrapper> adjust;

    static void Reflect(engine::Reflector<CpiTestKit>& r);

    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

    /// Runs the start-up now if it has not run yet.
    void EnsureStarted();
    /// After each level has been loaded; a retried level reports again.
    void OnLevelStart();
    /// After each completed level; `justLooped` when it was the last of the level table on the
    /// first pass through it.
    void OnLevelEnd(bool justLooped);
    /// Hands the queue and the wrapper over; the kit goes on counting and saving only.
    void ReleaseInnerServices(std::unique_ptr<Analytics>& analyticsOut,
                              engine::Ref<AdjustWrapper>& adjustOut);

    State state() const { return state_; }
    const std::optional<SaveData>& saveData() const { return saveData_; }
    Analytics* analytics() const { return analytics_.get(); }

private:
    void startUp();
    std::optional<SaveData> loadSaveData();
    void Save();

    std::optional<SaveData> saveData_;
    State state_ = State::NotStarted;
    std::unique_ptr<Analytics> analytics_;
};

}  // namespace Brisquel::HyperCasual
