/*
 * Keeps one open SettingsStore in the engine's state and replaces it when the data folder's
 * generation changes.
 */
#include "platform/storage/Settings.h"

#include "platform/core/EngineCore.h"
#include "platform/storage/DataFolder.h"

namespace engine {

namespace {

SettingsState& Current() {
    return EngineCore::Require("Settings").System<SettingsState>();
}

}  // namespace

SettingsStore& Settings::Store() {
    SettingsState& current = Current();
    // Close() saves pending changes into the old folder's file, because the store keeps the path
    // it was opened with.
    if (current.store && current.folderGeneration != DataFolder::Generation()) Close();
    if (!current.store) {
        current.folderGeneration = DataFolder::Generation();
        current.store = std::make_unique<SettingsStore>(DataFolder::File(kFileName));
    }
    return *current.store;
}

void Settings::Close() {
    SettingsState& current = Current();
    if (!current.store) return;
    current.store->Save();
    current.store.reset();
}

}  // namespace engine
