/*
 * Moves file work off the calling thread onto one worker and brings its log lines back. Post()
 * queues a piece and wakes Run(), which runs it unlocked, then stores its lines and counts it
 * finished under the mutex. EndFrame(), Wait() and the destructor write the stored lines on their
 * caller's thread.
 */
#include "platform/storage/FileWriter.h"

#include "platform/core/EngineCore.h"
#include "platform/storage/FileFaults.h"

namespace engine {

void FileWorkLog::Flush() {
    for (const Line& line : lines_) Log::Write(line.level, line.message);
    lines_.clear();
}

void FileWorkLog::Append(FileWorkLog& other) {
    for (Line& line : other.lines_) lines_.push_back(std::move(line));
    other.lines_.clear();
}

// Run() uses the mutex, queue and flags at once, so thread_ must stay the last member declared.
FileWriter::FileWriter() : thread_([this] { Run(); }) {}

FileWriter::~FileWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    // The queue is worked off before the thread ends: a quit never drops a save.
    thread_.join();
    FlushFinishedLog();
}

FileWriter* FileWriter::Current() {
    EngineCore* engine = EngineCore::Current();
    return engine ? engine->FindSystem<FileWriter>() : nullptr;
}

void FileWriter::Post(Work work) {
    EngineCore* engine = EngineCore::Current();
    FileFaults* faults = engine ? engine->FindSystem<FileFaults>() : nullptr;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({std::move(work), faults});
        ++posted_;
    }
    wake_.notify_one();
}

void FileWriter::Wait() {
    {
        std::unique_lock lock(mutex_);
        // Later posts do not extend the wait: with posted_ at 5 it ends when finished_ reaches 5.
        // Called from a piece of work, it would wait for itself.
        const uint64_t target = posted_;
        done_.wait(lock, [&] { return finished_ >= target; });
    }
    FlushFinishedLog();
}

bool FileWriter::busy() {
    std::lock_guard lock(mutex_);
    return finished_ < posted_;
}

void FileWriter::EndFrame() {
    FlushFinishedLog();
}

void FileWriter::FlushFinishedLog() {
    FileWorkLog lines;
    {
        std::lock_guard lock(mutex_);
        if (finishedLogged_) return;  // the usual frame: one uncontended lock, no memory
        lines.Append(finishedLog_);
        finishedLogged_ = true;
    }
    lines.Flush();
}

void FileWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, and nothing left to do
        Piece piece = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        FileWorkLog log;
        // Set even when faults is null, so file calls on this thread never fall back to the
        // current engine.
        FileFaults::ForThisThread() = {true, piece.faults};
        piece.work(log);
        // Destroys the work's captures while unlocked, and before the piece counts as finished.
        piece = {};
        lock.lock();
        if (!log.empty()) {
            finishedLog_.Append(log);
            finishedLogged_ = false;
        }
        ++finished_;
        done_.notify_all();
    }
}

}  // namespace engine
