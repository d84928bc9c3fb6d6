#include "platform/storage/Files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>

#include <fmt/format.h>

#include "platform/core/EngineCore.h"
#include "platform/storage/FileFaults.h"

namespace engine {

namespace {

// What `what` (a phrase naming the file) could not do, and why.
FileStatus Failure(FileStatus::Code code, std::string_view what, int error) {
    return {code, fmt::format("cannot {}: {}", what, std::strerror(error))};
}

FileStatus Failure(FileStatus::Code code, std::string_view action,
                   const std::filesystem::path& path, int error) {
    return Failure(code, fmt::format("{} {}", action, path.string()), error);
}

// The error a test chose for this operation, or 0; with no engine running nothing is injected.
int Injected(FileOperation operation) {
    if (const FileFaults::ThreadChoice& chosen = FileFaults::ForThisThread(); chosen.set)
        return chosen.faults ? chosen.faults->Before(operation) : 0;
    EngineCore* engine = EngineCore::Current();
    FileFaults* faults = engine ? engine->FindSystem<FileFaults>() : nullptr;
    return faults ? faults->Before(operation) : 0;
}

int Open(const char* path, int flags, mode_t mode = 0) {
    if (int error = Injected(FileOperation::Open)) {
        errno = error;
        return -1;
    }
    return ::open(path, flags, mode);
}

// Closes a descriptor on every way out of a function.
class Descriptor {
public:
    /// `writing`: the close may report that written bytes were lost, so it can fail.
    explicit Descriptor(int fd, bool writing = true) : fd_(fd), writing_(writing) {}
    ~Descriptor() { Close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    /// Closes now; returns the error of close(2), or 0.
    int Close() {
        if (fd_ < 0) return 0;
        int injected = writing_ ? Injected(FileOperation::Close) : 0;
        int result = ::close(fd_);  // closed even when a failure is injected: no leak
        fd_ = -1;
        if (injected) return injected;
        return result == 0 ? 0 : errno;
    }

private:
    int fd_;
    bool writing_;
};

// Writes everything, going on after short writes and interrupted calls; returns errno or 0.
int WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        if (int error = Injected(FileOperation::Write)) {
            // A full disk takes what fits before it refuses the rest.
            if (error == ENOSPC && data.size() > 1) {
                [[maybe_unused]] ssize_t part = ::write(fd, data.data(), data.size() / 2);
            }
            return error;
        }
        ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data.remove_prefix(static_cast<size_t>(written));
    }
    return 0;
}

int Sync(int fd) {
    if (int error = Injected(FileOperation::Sync)) return error;
    return ::fsync(fd) == 0 ? 0 : errno;
}

int Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (int error = Injected(FileOperation::Rename)) return error;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

constexpr std::string_view kTemporaryMark = ".tmp-";

// "<file>.tmp-<pid>-<n>": unique within the folder while its process runs.
std::filesystem::path TemporaryBeside(const std::filesystem::path& path) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temp = path;
    temp += fmt::format("{}{}-{}", kTemporaryMark, ::getpid(), counter++);
    return temp;
}

// The process that made the temporary file `name`, or 0 when the name is not one of ours.
pid_t WriterOfTemporary(std::string_view name) {
    size_t mark = name.rfind(kTemporaryMark);
    if (mark == std::string_view::npos || mark == 0) return 0;
    std::string_view rest = name.substr(mark + kTemporaryMark.size());
    size_t dash = rest.find('-');
    if (dash == std::string_view::npos) return 0;
    std::string_view pidText = rest.substr(0, dash), countText = rest.substr(dash + 1);
    auto whole = [](std::string_view text, auto& value) {
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        return !text.empty() && error == std::errc() && end == text.data() + text.size();
    };
    pid_t pid = 0;
    unsigned long count = 0;
    return whole(pidText, pid) && whole(countText, count) && pid > 0 ? pid : 0;
}

bool ProcessRuns(pid_t pid) {
    // The data folder waits for our own writer before it looks, so none of ours is ever under
    // way here: a file with our number is from an earlier process that had it.
    if (pid == ::getpid()) return false;
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

FileStatus SyncFolderOf(const std::filesystem::path& file) {
    std::filesystem::path folder = file.parent_path();
    std::string what = fmt::format("flush the folder of {} to disk", file.string());
    if (int error = Injected(FileOperation::SyncFolder))
        return Failure(FileStatus::Code::Failed, what, error);
    Descriptor dir(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC),
        /*writing=*/false);
    if (!dir.valid()) return Failure(FileStatus::Code::Failed, what, errno);
    if (::fsync(dir.get()) != 0) return Failure(FileStatus::Code::Failed, what, errno);
    return {};
}

}  // namespace

FileStatus ReadWholeFile(const std::filesystem::path& path, std::string& contents) {
    contents.clear();
    Descriptor file(Open(path.c_str(), O_RDONLY | O_CLOEXEC), /*writing=*/false);
    if (!file.valid()) {
        int error = errno;
        return Failure(error == ENOENT ? FileStatus::Code::NotFound : FileStatus::Code::Failed,
                       "open", path, error);
    }
    struct stat info {};
    if (::fstat(file.get(), &info) == 0 && S_ISDIR(info.st_mode)) {
        return Failure(FileStatus::Code::Failed, "read", path, EISDIR);
    }
    char buffer[16384];
    for (;;) {
        int injected = Injected(FileOperation::Read);
        ssize_t got = injected ? -1 : ::read(file.get(), buffer, sizeof buffer);
        if (got < 0) {
            int error = injected ? injected : errno;
            if (error == EINTR) continue;
            contents.clear();
            return Failure(FileStatus::Code::Failed, "read", path, error);
        }
        if (got == 0) break;
        contents.append(buffer, static_cast<size_t>(got));
    }
    return {};
}

FileStatus WriteFileAtomically(const std::filesystem::path& path, std::string_view contents) {
    const std::filesystem::path temp = TemporaryBeside(path);
    Descriptor file(Open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!file.valid()) {
        return Failure(FileStatus::Code::Failed,
                       fmt::format("create a temporary file beside {}", path.string()), errno);
    }

    // Each step runs only when the ones before it succeeded.
    const char* action = "write";
    int error = WriteAll(file.get(), contents);
    if (error == 0) {
        action = "flush to disk";
        error = Sync(file.get());
    }
    if (int closeError = file.Close(); error == 0 && closeError != 0) {
        action = "close";
        error = closeError;
    }
    if (error == 0) {
        action = "replace";
        error = Rename(temp, path);
    }
    if (error != 0) {
        ::unlink(temp.c_str());
        return Failure(FileStatus::Code::Failed, action, path, error);
    }
    return SyncFolderOf(path);
}

FileStatus AppendToFile(const std::filesystem::path& path, std::string_view text) {
    Descriptor file(Open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666));
    if (!file.valid()) return Failure(FileStatus::Code::Failed, "open", path, errno);
    if (int error = WriteAll(file.get(), text); error != 0) {
        return Failure(FileStatus::Code::Failed, "append to", path, error);
    }
    if (int error = file.Close(); error != 0)
        return Failure(FileStatus::Code::Failed, "close", path, error);
    return {};
}

FileStatus RenameFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (int error = Rename(from, to); error != 0) {
        return Failure(FileStatus::Code::Failed,
                       fmt::format("rename {} to {}", from.string(), to.string()), error);
    }
    return {};
}

int RemoveStaleTemporaryFiles(const std::filesystem::path& folder) {
    std::error_code error;
    std::vector<std::filesystem::path> stale;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        pid_t writer = WriterOfTemporary(it->path().filename().native());
        if (writer != 0 && !ProcessRuns(writer) &&
            it->symlink_status(error).type() == std::filesystem::file_type::regular) {
            stale.push_back(it->path());
        }
    }
    int removed = 0;
    for (const auto& file : stale) removed += ::unlink(file.c_str()) == 0;
    return removed;
}

}  // namespace engine
