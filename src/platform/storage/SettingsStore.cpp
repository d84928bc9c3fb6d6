/*
 * Holds settings in memory as a sorted map of strings and moves them to and from a JSON file. The
 * constructor loads the file, or sets an unusable one aside and starts empty. Typed getters and
 * setters convert to and from the stored text, and real changes raise dirty_. Both kinds of save
 * clear that flag, and a background save that fails reports back through a shared atomic flag,
 * which the next save turns into dirty_ again.
 */
#include "platform/storage/SettingsStore.h"

#include <charconv>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/serialize/JsonRead.h"
#include "platform/storage/FileWriter.h"
#include "platform/storage/Files.h"

namespace engine {

namespace {

// The first "<file>.corrupt-<n>" that does not exist yet.
std::filesystem::path FreeBackupName(const std::filesystem::path& file) {
    for (unsigned n = 1;; ++n) {
        std::filesystem::path candidate = file;
        candidate += ".corrupt-" + std::to_string(n);
        std::error_code error;
        // symlink_status does not follow links, so even a dangling link counts as a taken name.
        // With ".corrupt-1" present, the result ends in ".corrupt-2".
        if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, error))) {
            return candidate;
        }
    }
}

// Succeeds only when the number uses up the whole text. Read as an int, "12" gives 12, while
// "12.5" stops at the dot and fails, as do empty text and values out of range.
template <class T>
bool ParseWhole(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, out);
    return error == std::errc() && ptr == end;
}

template <class T>
std::string ShortestText(T value) {
    char buffer[64];
    auto [ptr, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, ptr) : std::string();
}

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file)) {
    Load();
}

void SettingsStore::Load() {
    // A save of this file still being written comes first.
    if (FileWriter* writer = FileWriter::Current()) writer->Wait();
    std::string text;
    FileStatus read = ReadWholeFile(file_, text);
    if (read.code == FileStatus::Code::NotFound) return;
    if (!read) {
        std::error_code ignored;
        if (std::filesystem::is_directory(file_, ignored)) {
            // Not ours to move: saves will fail and say so.
            Log::Error("Settings file {} is a folder; starting with empty settings.",
                       file_.string());
        } else {
            SetAside(read.message);
        }
        return;
    }
    nlohmann::json root;
    std::string error;
    if (!ParseJson(text, root, error)) {
        SetAside(error);
        return;
    }
    if (!root.is_object()) {
        SetAside("not a JSON object");
        return;
    }
    // A bare 5 becomes "5" and true becomes "true", so GetInt still reads the first. Loading
    // leaves dirty_ false, so the file is not rewritten until something changes.
    for (auto& [key, value] : root.items()) {
        // A value edited by hand into a number or a flag is kept as its text.
        // Nesting is bounded on reading, so this text is small enough to write out.
        values_[key] = value.is_string() ? value.get<std::string>() : value.dump();
    }
}

// Renames the file within its own folder. The store goes on empty whether or not the rename works;
// only the logged message differs.
void SettingsStore::SetAside(std::string_view reason) {
    std::filesystem::path backup = FreeBackupName(file_);
    std::error_code error;
    std::filesystem::rename(file_, backup, error);
    if (error) {
        Log::Error(
            "Settings file {} is unusable ({}); starting with empty settings. It could not be "
            "kept as {} ({}) and will be replaced by the next save.",
            file_.string(), reason, backup.string(), error.message());
        return;
    }
    Log::Error(
        "Settings file {} is unusable ({}); starting with empty settings. The old file is "
        "kept as {}.",
        file_.string(), reason, backup.string());
}

std::string SettingsStore::GetString(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string(fallback) : it->second;
}

// Setting a value equal to the stored one returns before dirty_ is raised, so code that sets the
// same value every frame causes no disk writes.
void SettingsStore::SetString(std::string_view key, std::string_view value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::string(value));
    } else if (it->second != value) {
        it->second.assign(value);
    } else {
        return;
    }
    dirty_ = true;
}

int SettingsStore::GetInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    int value = 0;
    return it != values_.end() && ParseWhole(it->second, value) ? value : fallback;
}

void SettingsStore::SetInt(std::string_view key, int value) {
    SetString(key, ShortestText(value));
}

float SettingsStore::GetFloat(std::string_view key, float fallback) const {
    auto it = values_.find(key);
    float value = 0;
    return it != values_.end() && ParseWhole(it->second, value) ? value : fallback;
}

void SettingsStore::SetFloat(std::string_view key, float value) {
    SetString(key, ShortestText(value));
}

bool SettingsStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void SettingsStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void SettingsStore::DeleteAll() {
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

// Every value goes out as a JSON string, so a number typed into the file by hand comes back quoted
// after the next save.
std::string SettingsStore::FileText() const {
    nlohmann::json root = nlohmann::json::object();
    for (const auto& [key, value] : values_) root[key] = value;
    // Text that is not UTF-8 cannot be written as JSON; such bytes are stored as U+FFFD.
    std::string text = root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    text += '\n';
    return text;
}

bool SettingsStore::HasUnsavedChanges() const {
    return dirty_ || backgroundFailed_->load();
}

bool SettingsStore::Save() {
    // Saves queued before this one land first, so this one is the last word.
    if (FileWriter* writer = FileWriter::Current()) writer->Wait();
    // Read only after the wait, when queued saves have reported. If a background save cleared
    // dirty_ and then failed, this raises it again and the changes are written below.
    if (backgroundFailed_->exchange(false)) dirty_ = true;
    if (!dirty_) return true;
    FileStatus written = WriteFileAtomically(file_, FileText());
    if (!written) {
        Log::Error("Settings not saved: {}", written.message);
        return false;
    }
    // Cleared only after a successful write, so a failed save is tried again by the next call.
    dirty_ = false;
    return true;
}

void SettingsStore::SaveInBackground() {
    FileWriter* writer = FileWriter::Current();
    if (!writer) {
        Save();
        return;
    }
    if (backgroundFailed_->exchange(false)) dirty_ = true;
    if (!dirty_) return;
    // Cleared at hand-over rather than after the write: a change made while the write is under way
    // raises it again and gets a save of its own.
    dirty_ = false;
    // The text is built here on the calling thread and captured with copies of the path and the
    // shared flag. The worker therefore never touches values_ or the store, which may change or be
    // destroyed meanwhile.
    writer->Post([file = file_, text = FileText(), failed = backgroundFailed_](FileWorkLog& log) {
        FileStatus written = WriteFileAtomically(file, text);
        if (written) return;
        // The changes count as unsaved again: the next save tries once more.
        failed->store(true);
        log.Add(LogLevel::Error, "Settings not saved: " + written.message);
    });
}

}  // namespace engine
