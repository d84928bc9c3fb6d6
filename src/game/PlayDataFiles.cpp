// Where the progress record lives: the save, the save it replaced, and unreadable files kept
// aside. A save is never written over until it has been kept one way or the other.
#include <fmt/format.h>

#include "game/PlayData.h"
#include "platform/core/Log.h"
#include "platform/runtime/Random.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"

namespace NewGame {

namespace {

using Outcome = PlayData::Decoded::Outcome;

// The first "<file>.unreadable-<n>" not taken yet.
std::filesystem::path FreeAsideName(const std::filesystem::path& file) {
    for (unsigned n = 1;; ++n) {
        std::filesystem::path candidate = file;
        candidate += ".unreadable-" + std::to_string(n);
        std::error_code error;
        if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, error)))
            return candidate;
    }
}

// Moves a file that holds no readable record out of the way, so that nothing is written over
// it; one log line says why and where it went.
void KeepAside(const std::filesystem::path& file, const std::string& reason) {
    std::filesystem::path aside = FreeAsideName(file);
    engine::FileStatus moved = engine::RenameFile(file, aside);
    if (moved) {
        engine::Log::Exception("PlayData: cannot read {}: {}; the file is kept as {}",
                               file.string(), reason, aside.string());
    } else {
        engine::Log::Exception("PlayData: cannot read {}: {}; it could not be kept aside ({})",
                               file.string(), reason, moved.message);
    }
}

// The file's bytes and what they hold: a missing file holds no record, and one that cannot be
// read counts as unreadable.
PlayData::Decoded ReadSave(const std::filesystem::path& file, std::string& bytes) {
    engine::FileStatus read = engine::ReadWholeFile(file, bytes);
    if (read.code == engine::FileStatus::Code::NotFound) return {};
    if (!read) return {Outcome::Unreadable, {}, read.message};
    return PlayData::Decode(bytes);
}

}  // namespace

std::filesystem::path PlayData::FilePath() {
    return engine::DataFolder::Path().string() + "/" + kFileName;
}

std::filesystem::path PlayData::PreviousFilePath() {
    return engine::DataFolder::Path().string() + "/" + kPreviousFileName;
}

PlayData PlayData::Load(int32_t initialDataVersion) {
    for (const std::filesystem::path& file : {FilePath(), PreviousFilePath()}) {
        std::string bytes;
        Decoded found = ReadSave(file, bytes);
        if (found.outcome == Outcome::Record) {
            if (file != FilePath())
                engine::Log::Warning("PlayData: loaded the previous save {} (level index {})",
                                     file.string(), found.record.levelIndex);
            return found.record;
        }
        if (found.outcome == Outcome::Unreadable) KeepAside(file, found.error);
    }
    PlayData fresh;
    fresh.dataVersion = initialDataVersion;
    return fresh;
}

void PlayData::Save() const {
    const std::filesystem::path file = FilePath();
    // The save about to be replaced becomes the previous one when it is a good one; one that
    // cannot be read goes aside instead.
    std::string bytes;
    std::string notKept;
    Decoded current = ReadSave(file, bytes);
    if (current.outcome == Outcome::Record) {
        engine::FileStatus kept = engine::WriteFileAtomically(PreviousFilePath(), bytes);
        if (!kept) notKept = kept.message;
    } else if (current.outcome == Outcome::Unreadable) {
        KeepAside(file, current.error);
    }

    int32_t salt = engine::Random::Range(INT32_MIN, INT32_MAX);
    std::vector<uint8_t> encoded = Encode(salt);
    // Written atomically: a crash while saving leaves the previous progress intact.
    engine::FileStatus status = engine::WriteFileAtomically(
        file, std::string_view(reinterpret_cast<const char*>(encoded.data()), encoded.size()));
    if (!status) {
        engine::Log::Exception("PlayData: progress (level index {}) not saved: {}{}", levelIndex,
                               status.message,
                               notKept.empty() ? "" : "; nor the previous save kept: " + notKept);
    } else if (!notKept.empty()) {
        engine::Log::Warning("PlayData: progress saved, but the previous save was not kept: {}",
                             notKept);
    }
}

void PlayData::Delete() {
    for (const std::filesystem::path& file : {FilePath(), PreviousFilePath()}) {
        std::error_code ec;
        std::filesystem::remove(file, ec);
        if (ec)
            engine::Log::Exception("PlayData: cannot delete {}: {}", file.string(), ec.message());
    }
}

}  // namespace NewGame
