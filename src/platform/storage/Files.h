#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

/// What a file operation did. Errors are returned, never thrown.
struct FileStatus {
    enum class Code { Ok, NotFound, Failed };
    Code code = Code::Ok;
    /// Names the file and the cause when the operation did not succeed.
    std::string message;

    bool ok() const { return code == Code::Ok; }
    explicit operator bool() const { return ok(); }
};

/// Reads the whole file into `contents` (left empty on failure).
FileStatus ReadWholeFile(const std::filesystem::path& path, std::string& contents);

/// Replaces the file's contents so that a crash at any moment leaves either the old file or
/// the new one: a temporary file beside it is written, flushed to disk and renamed over it,
/// then the folder itself is flushed so the rename survives a power cut.
FileStatus WriteFileAtomically(const std::filesystem::path& path, std::string_view contents);

/// Appends `text` to the file (created if missing) in a single write, for line records.
FileStatus AppendToFile(const std::filesystem::path& path, std::string_view text);

/// Gives a file a new name (replacing a file of that name), as one step of the file system.
FileStatus RenameFile(const std::filesystem::path& from, const std::filesystem::path& to);

/// Removes the temporary files that WriteFileAtomically left in `folder` when its process was
/// killed mid-write: those of processes that no longer run. Returns how many went.
int RemoveStaleTemporaryFiles(const std::filesystem::path& folder);

}  // namespace engine
