// Where the progress record lives: the save, the save it replaced, and unreadable files kept
// aside. A save is never written over until it has been kept one way or the other.
#include <fmt/format.h>

#include <memory>

#include "game/PlayData.h"
#include "platform/core/Log.h"
#include "platform/runtime/Random.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileWriter.h"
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
// it; one line for the log says why and where it went.
void KeepAside(const std::filesystem::path& file, const std::string& reason,
               engine::FileWorkLog& log) {
    std::filesystem::path aside = FreeAsideName(file);
    engine::FileStatus moved = engine::RenameFile(file, aside);
    if (moved) {
        log.Add(engine::LogLevel::Exception,
                fmt::format("PlayData: cannot read {}: {}; the file is kept as {}", file.string(),
                            reason, aside.string()));
    } else {
        log.Add(engine::LogLevel::Exception,
                fmt::format("PlayData: cannot read {}: {}; it could not be kept aside ({})",
                            file.string(), reason, moved.message));
    }
}

// The file's bytes and what they hold: a missing file holds no record, and one that cannot be
// read counts as unreadable.
PlayData::Decoded ReadSave(const std::filesystem::path& file, std::string& bytes,
                           const std::vector<std::string>& keys) {
    engine::FileStatus read = engine::ReadWholeFile(file, bytes);
    if (read.code == engine::FileStatus::Code::NotFound) return {};
    if (!read) return {Outcome::Unreadable, {}, read.message};
    return PlayData::DecodeWith(bytes, keys);
}

// One save as the writer carries it out: everything it needs was worked out when it was asked
// for, so that it reads no settings and no random numbers away from the main thread.
struct SaveOrder {
    std::filesystem::path file, previous;
    std::vector<std::string> keys;
    std::vector<uint8_t> encoded;
    int32_t levelIndex;

    void Run(engine::FileWorkLog& log) const {
        // The save about to be replaced becomes the previous one when it is a good one; one
        // that cannot be read goes aside instead.
        std::string bytes;
        std::string notKept;
        PlayData::Decoded current = ReadSave(file, bytes, keys);
        if (current.outcome == Outcome::Record) {
            engine::FileStatus kept = engine::WriteFileAtomically(previous, bytes);
            if (!kept) notKept = kept.message;
        } else if (current.outcome == Outcome::Unreadable) {
            KeepAside(file, current.error, log);
        }
        // Written atomically: a crash while saving leaves the previous progress intact.
        engine::FileStatus status = engine::WriteFileAtomically(
            file, std::string_view(reinterpret_cast<const char*>(encoded.data()), encoded.size()));
        if (!status) {
            log.Add(engine::LogLevel::Exception,
                    fmt::format("PlayData: progress (level index {}) not saved: {}{}", levelIndex,
                                status.message,
                                notKept.empty() ? "" : "; nor the previous save kept: " + notKept));
        } else if (!notKept.empty()) {
            log.Add(engine::LogLevel::Warning,
                    fmt::format("PlayData: progress saved, but the previous save was not kept: {}",
                                notKept));
        }
    }
};

}  // namespace

std::filesystem::path PlayData::FilePath() {
    return engine::DataFolder::Path().string() + "/" + kFileName;
}

std::filesystem::path PlayData::PreviousFilePath() {
    return engine::DataFolder::Path().string() + "/" + kPreviousFileName;
}

void PlayData::WaitForSaves() {
    if (engine::FileWriter* writer = engine::FileWriter::Current()) writer->Wait();
}

PlayData PlayData::Load(int32_t initialDataVersion) {
    // Saves still being written come first: a load reads the last one asked for.
    WaitForSaves();
    const std::vector<std::string> keys = DecodingKeys();
    engine::FileWorkLog log;
    for (const std::filesystem::path& file : {FilePath(), PreviousFilePath()}) {
        std::string bytes;
        Decoded found = ReadSave(file, bytes, keys);
        if (found.outcome == Outcome::Record) {
            log.Flush();
            if (file != FilePath())
                engine::Log::Warning("PlayData: loaded the previous save {} (level index {})",
                                     file.string(), found.record.levelIndex);
            return found.record;
        }
        if (found.outcome == Outcome::Unreadable) KeepAside(file, found.error, log);
    }
    log.Flush();
    PlayData fresh;
    fresh.dataVersion = initialDataVersion;
    return fresh;
}

void PlayData::Save() const {
    int32_t salt = engine::Random::Range(INT32_MIN, INT32_MAX);
    auto order = std::make_shared<const SaveOrder>(
        SaveOrder{FilePath(), PreviousFilePath(), DecodingKeys(), Encode(salt), levelIndex});
    // Flushing to disk takes milliseconds: the writer does it away from the frame, in order.
    if (engine::FileWriter* writer = engine::FileWriter::Current()) {
        writer->Post([order](engine::FileWorkLog& log) { order->Run(log); });
        return;
    }
    engine::FileWorkLog log;
    order->Run(log);
    log.Flush();
}

void PlayData::Delete() {
    WaitForSaves();
    for (const std::filesystem::path& file : {FilePath(), PreviousFilePath()}) {
        std::error_code ec;
        std::filesystem::remove(file, ec);
        if (ec)
            engine::Log::Exception("PlayData: cannot delete {}: {}", file.string(), ec.message());
    }
}

}  // namespace NewGame
