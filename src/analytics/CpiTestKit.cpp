/*
 * Drives the analytics from the component's life cycle and the game's level callbacks, and keeps a
 * small record of play time and level index in the stored settings. The start-up runs once, on
 * Start or on whichever of the public entry points that need it comes first, so callers need not
 * wait for Start. It loads or creates the record, builds the event queue and then starts the
 * attribution wrapper. After ReleaseInnerServices the record is still updated and saved, but
 * nothing more is reported from here.
 */
#include "analytics/CpiTestKit.h"

#include <algorithm>

#include "analytics/LocalAnalyticsBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/serialize/JsonRead.h"
#include "platform/serialize/TypeRegistry.h"
#include "platform/storage/Settings.h"

namespace Brisquel::HyperCasual {

namespace {

// The match is exact, so a setting of "True" or "yes" leaves the local backend off.
bool LocalBackendWanted() {
    std::string wanted = engine::Settings::GetString(CpiTestKit::kLocalBackendKey);
    return wanted == "1" || wanted == "true";
}

}  // namespace

void CpiTestKit::Reflect(engine::Reflector<CpiTestKit>& r) {
    r.Field("adjust", &CpiTestKit::adjust);
}

void CpiTestKit::Start() {
    startUp();
}

void CpiTestKit::Update() {
    if (saveData_) {
        // Caps the step at the engine's maximum frame time, so a long stall does not count in full
        // as play. The new total stays in memory until the next Save, on a pause, a level start or
        // a level end.
        double step = std::min(engine::Time::unscaledDeltaTime(), engine::Time::maximumDeltaTime());
        saveData_->totalPlayTime += step;
    }
    if (AdjustWrapper* wrapper = adjust.get()) wrapper->ManualUpdate();
    if (analytics_) analytics_->ManualUpdate();
}

void CpiTestKit::OnApplicationPause(bool /*paused*/) {
    Save();
}

void CpiTestKit::EnsureStarted() {
    startUp();
}

void CpiTestKit::OnLevelStart() {
    startUp();
    if (AdjustWrapper* wrapper = adjust.get()) wrapper->OnLevelStart();
    if (analytics_ && saveData_) {
        analytics_->AddEvent(Analytics::EventType::LevelStart,
                             {Analytics::Param("level_index", saveData_->levelIndex),
                              Analytics::Param("total_play_time", saveData_->totalPlayTime)});
    }
    Save();
}

// Reports the level under the index its start used and only then advances it: with index 4 stored,
// start and end both report 4, and the next level starts as 5. Moving the increment up would make
// the two events disagree.
void CpiTestKit::OnLevelEnd(bool justLooped) {
    startUp();
    if (AdjustWrapper* wrapper = adjust.get()) wrapper->OnLevelEnd(justLooped);
    if (!saveData_) return;
    if (analytics_) {
        analytics_->AddEvent(Analytics::EventType::LevelEnd,
                             {Analytics::Param("level_index", saveData_->levelIndex),
                              Analytics::Param("total_play_time", saveData_->totalPlayTime)});
    }
    // Wraps like the 32-bit counter it is, never undefined.
    saveData_->levelIndex =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(saveData_->levelIndex) + 1u);
    Save();
}

void CpiTestKit::ReleaseInnerServices(std::unique_ptr<Analytics>& analyticsOut,
                                      engine::Ref<AdjustWrapper>& adjustOut) {
    // Started first, so the caller receives services that are already running. From then on the
    // caller has to make their ManualUpdate calls, since Update no longer reaches them.
    startUp();
    adjustOut = adjust;
    analyticsOut = std::move(analytics_);
    adjust.reset();
    // Released also keeps startUp from building a second queue when later level callbacks call it.
    // A second release hands out empty values in place of whatever the arguments held.
    state_ = State::Released;
}

void CpiTestKit::startUp() {
    if (state_ != State::NotStarted) return;
    saveData_ = loadSaveData();
    // A stored record that cannot be read counts as a first open too, because loadSaveData returns
    // nothing in both cases.
    bool firstOpen = !saveData_;
    if (!saveData_) {
        saveData_ = SaveData{};
        // Written at once, so the next run finds a record and does not report another first open,
        // even if this one ends before any level starts.
        Save();
    }
    state_ = State::Ready;

    if (!adjust) adjust = GetComponent<AdjustWrapper>();
    analytics_ = std::make_unique<Analytics>(adjust);
    // Without the local backend or one attached later through SetFirebase, events wait in the
    // queue up to its limit.
    if (LocalBackendWanted()) analytics_->SetFirebase(std::make_shared<LocalAnalyticsBackend>());
    analytics_->Initialize(firstOpen);
    if (AdjustWrapper* wrapper = adjust.get()) {
        wrapper->ManualStart();
    } else {
        engine::Log::Error(
            "CpiTestKit on \"{}\" has no AdjustWrapper; nothing is reported to the "
            "attribution service.",
            name());
    }
}

std::optional<CpiTestKit::SaveData> CpiTestKit::loadSaveData() {
    std::string stored = engine::Settings::GetString(kSaveDataKey, "");
    if (stored.empty()) return std::nullopt;
    engine::Log::Info("CpiTestKit: stored record {}", engine::TextExcerpt(stored));
    std::string error;
    std::optional<SaveData> data = SaveData::FromJson(stored, error);
    if (!data) {
        // Kept beside the key before a fresh record is written over it.
        engine::Settings::SetString(kUnreadableSaveDataKey, stored);
        engine::Log::Exception(
            "CpiTestKit: the record under \"{}\" in {} is not readable: {}; it is kept under "
            "\"{}\"",
            kSaveDataKey, engine::Settings::Store().FilePath().string(), error,
            kUnreadableSaveDataKey);
    }
    return data;
}

void CpiTestKit::Save() {
    // Before the start-up there is no record in memory. A pause arriving that early must not write
    // defaults over the stored one.
    if (!saveData_) return;
    engine::Settings::SetString(kSaveDataKey, saveData_->ToJson());
    engine::Settings::Save();
}

}  // namespace Brisquel::HyperCasual

ENGINE_REGISTER_COMPONENT(Brisquel::HyperCasual::CpiTestKit, engine::Component)
