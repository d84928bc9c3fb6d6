/*
 * Decides which folder holds the program's data and prepares it on first use. An override wins;
 * otherwise the place comes from the environment, then from the account's home. The choice is
 * cached in the engine's DataFolderState, and SetOverride drops it, so the next Path call chooses
 * and prepares again.
 */
#include "platform/storage/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

#include "platform/core/EngineCore.h"
#include "platform/core/Log.h"
#include "platform/storage/FileWriter.h"
#include "platform/storage/Files.h"

namespace engine {

namespace {

constexpr const char* kAppFolder = "ballbreak";

DataFolderState& State() {
    return EngineCore::Require("DataFolder").System<DataFolderState>();
}

// The password database's home, for sessions started without $HOME.
std::filesystem::path AccountHome() {
    // sysconf gives -1 when there is no fixed limit, and 16384 bytes are used then.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r also returns 0 when no entry matches, so `found` is tested too. `pw_dir` points
    // into `buffer`, but the returned path holds its own copy.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/') {
        return found->pw_dir;
    }
    return {};
}

}  // namespace

void DataFolder::SetOverride(const std::filesystem::path& folder) {
    DataFolderState& state = State();
    state.override = folder;
    state.resolved.clear();
    state.ensured = false;
    ++state.generation;
}

unsigned DataFolder::Generation() {
    return State().generation;
}

// With `xdgDataHome` "/data" the result is "/data/" plus kAppFolder; without it, `home`
// "/home/user" gives "/home/user/.local/share/" plus kAppFolder.
std::filesystem::path DataFolder::UserDefault(const char* xdgDataHome, const char* home) {
    // A relative $XDG_DATA_HOME is invalid by the XDG rules and is ignored.
    if (xdgDataHome && xdgDataHome[0] == '/')
        return std::filesystem::path(xdgDataHome) / kAppFolder;
    std::filesystem::path base =
        home && home[0] == '/' ? std::filesystem::path(home) : AccountHome();
    // Last resort when neither the environment nor the account gives an absolute home.
    if (base.empty()) base = std::filesystem::current_path();
    return base / ".local" / "share" / kAppFolder;
}

const std::filesystem::path& DataFolder::Path() {
    DataFolderState& state = State();
    if (state.resolved.empty()) {
        state.resolved = state.override.empty()
                             ? UserDefault(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"))
                             : state.override;
    }
    if (!state.ensured) {
        // Set before the attempt, so a failure is logged once and not retried on each call until
        // SetOverride resets it. The path is returned even then.
        state.ensured = true;
        // Our own temporary files count as stale: none may be under way while they go.
        if (FileWriter* writer = FileWriter::Current()) writer->Wait();
        std::error_code error;
        std::filesystem::create_directories(state.resolved, error);
        if (error || !std::filesystem::is_directory(state.resolved)) {
            Log::Error("Cannot create the data folder {}: {}", state.resolved.string(),
                       error ? error.message() : "a file of that name is in the way");
        } else if (int removed = RemoveStaleTemporaryFiles(state.resolved); removed > 0) {
            Log::Info("Removed {} temporary files of interrupted saves from {}", removed,
                      state.resolved.string());
        }
    }
    return state.resolved;
}

std::filesystem::path DataFolder::File(std::string_view name) {
    // Goes through Path, so the folder is prepared before a file in it is named. `name` must be
    // relative: appending an absolute path replaces the folder.
    return Path() / name;
}

}  // namespace engine
