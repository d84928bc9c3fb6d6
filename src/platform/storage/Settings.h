#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/EngineSystem.h"
#include "platform/storage/SettingsStore.h"

namespace engine {

/// The game's settings: the store kept as "settings.json" in the data folder, opened on first
/// use and reopened when the data folder changes.
class Settings {
public:
    static SettingsStore& Store();
    /// Saves pending changes and closes the store; the next use opens it again from disk.
    static void Close();

    static std::string GetString(std::string_view key, std::string_view fallback = {}) {
        return Store().GetString(key, fallback);
    }
    static void SetString(std::string_view key, std::string_view value) {
        Store().SetString(key, value);
    }
    static int GetInt(std::string_view key, int fallback = 0) {
        return Store().GetInt(key, fallback);
    }
    static void SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
    static float GetFloat(std::string_view key, float fallback = 0) {
        return Store().GetFloat(key, fallback);
    }
    static void SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
    static bool HasKey(std::string_view key) { return Store().HasKey(key); }
    static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
    static void DeleteAll() { Store().DeleteAll(); }
    /// Saves the changes without waiting for the disk (see SettingsStore::SaveInBackground).
    static void Save() { Store().SaveInBackground(); }

    static constexpr const char* kFileName = "settings.json";
};

/// The engine's open settings store behind `Settings`, and the data folder it was opened in.
struct SettingsState final : EngineSystem {
    std::unique_ptr<SettingsStore> store;
    unsigned folderGeneration = 0;
};

}  // namespace engine
