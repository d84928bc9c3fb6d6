#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Log.h"

namespace engine {

struct FileFaults;

/// What a piece of file work has to say, logged later on the main thread (the log is not
/// shared between threads).
class FileWorkLog {
public:
    void Add(LogLevel level, std::string message) { lines_.push_back({level, std::move(message)}); }
    /// Writes the lines kept so far to the log and forgets them.
    void Flush();
    bool empty() const { return lines_.empty(); }
    void Append(FileWorkLog& other);

private:
    struct Line {
        LogLevel level;
        std::string message;
    };
    std::vector<Line> lines_;
};

/// Runs file work (saves that flush to disk) on a thread of its own, one piece after another in
/// the order it was handed in, so that waiting for the disk never holds up a frame. What the
/// work logs is written on the main thread at the end of a frame, or when it is waited for. The
/// engine's end waits for the last piece.
class FileWriter final : public EngineSystem {
public:
    using Work = std::function<void(FileWorkLog&)>;

    FileWriter();
    ~FileWriter() override;
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    /// The current engine's writer, or null (no engine: file work then runs at once).
    static FileWriter* Current();

    /// Queues `work` behind everything handed in before; it sees the file faults of the engine
    /// current now.
    void Post(Work work);
    /// Returns once everything handed in so far has run, its lines logged.
    void Wait();
    /// Work handed in and not finished yet.
    bool busy();

    void EndFrame() override;

private:
    struct Piece {
        Work work;
        FileFaults* faults;
    };
    void Run();
    void FlushFinishedLog();

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<Piece> queue_;
    uint64_t posted_ = 0, finished_ = 0;
    bool stopping_ = false;
    FileWorkLog finishedLog_;     // guarded by mutex_
    bool finishedLogged_ = true;  // guarded by mutex_; false while finishedLog_ holds lines
    std::thread thread_;
};

}  // namespace engine
