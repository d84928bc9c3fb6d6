#pragma once

#include <cerrno>

#include "platform/core/EngineSystem.h"

namespace engine {

/// The steps of file access that can fail on a real disk.
enum class FileOperation { Open, Read, Write, Close, Sync, Rename, SyncFolder };

constexpr const char* FileOperationName(FileOperation operation) {
    constexpr const char* names[] = {"open", "read",   "write",      "close",
                                     "sync", "rename", "folder sync"};
    return names[static_cast<int>(operation)];
}

/// How an injected failure shows itself: a plain input/output error, or a full disk (a write
/// then stores part of its bytes first, as a real one does).
enum class FileFault { IoError, DiskFull };

/// Makes one chosen file operation fail, so tests can see what the game does when the disk
/// does. Off unless a test arms it: the file functions then only count.
struct FileFaults final : EngineSystem {
    /// Counts operations from zero again, failing none.
    void Count() { Arm(0, FileFault::IoError); }
    /// The `n`th operation from now (1 = the next one) fails with `fault`.
    void FailAt(int n, FileFault kind) { Arm(n, kind); }
    void Disarm() { armed_ = false; }

    /// Operations seen since the last Count or FailAt.
    int operations = 0;
    /// Whether the chosen operation has failed yet, and which kind of operation it was.
    bool injected = false;
    FileOperation injectedOperation = FileOperation::Open;

    /// Which faults file operations on this thread answer to, when `set`: work run away from the
    /// main thread answers to the engine that handed it over, never to whichever is current.
    struct ThreadChoice {
        bool set = false;
        FileFaults* faults = nullptr;
    };
    static ThreadChoice& ForThisThread() {
        static thread_local ThreadChoice choice;
        return choice;
    }

    /// Called before each operation: the error number to fail it with, or 0 to let it run.
    int Before(FileOperation operation) {
        if (!armed_) return 0;
        if (++operations != failAt_) return 0;
        injected = true;
        injectedOperation = operation;
        return fault_ == FileFault::DiskFull ? ENOSPC : EIO;
    }

private:
    void Arm(int n, FileFault kind) {
        armed_ = true;
        failAt_ = n;
        fault_ = kind;
        operations = 0;
        injected = false;
    }

    bool armed_ = false;
    int failAt_ = 0;
    FileFault fault_ = FileFault::IoError;
};

}  // namespace engine
