#pragma once

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

/// Persistent string keys and values kept as one JSON object in one file. Changes stay in
/// memory until Save(), which replaces the file atomically. A file that cannot be read as
/// settings is logged, moved aside as "<file>.corrupt-<n>" and the store starts empty.
class SettingsStore {
public:
    /// Loads `file` at once; a missing file is an empty store.
    explicit SettingsStore(std::filesystem::path file);

    const std::filesystem::path& FilePath() const { return file_; }

    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    void SetString(std::string_view key, std::string_view value);
    /// The stored text read as a number; `fallback` when absent or not a number of that kind.
    int GetInt(std::string_view key, int fallback = 0) const;
    void SetInt(std::string_view key, int value);
    float GetFloat(std::string_view key, float fallback = 0) const;
    /// Stores the shortest text that reads back as the same float.
    void SetFloat(std::string_view key, float value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    /// Writes the file if anything changed since the last successful save, after any save
    /// still being written in the background. A failure is logged and returned as false; the
    /// changes stay pending for the next try.
    bool Save();
    /// The same save, written by the engine's file writer so that the frame does not wait for
    /// the disk; a failure is logged when it happens and the changes count as unsaved again.
    void SaveInBackground();
    bool HasUnsavedChanges() const;

private:
    void Load();
    void SetAside(std::string_view reason);
    std::string FileText() const;

    std::filesystem::path file_;
    std::map<std::string, std::string, std::less<>> values_;
    bool dirty_ = false;
    // Set by the writer when a background save failed; shared, as the store may go first.
    std::shared_ptr<std::atomic<bool>> backgroundFailed_ = std::make_shared<std::atomic<bool>>();
};

}  // namespace engine
