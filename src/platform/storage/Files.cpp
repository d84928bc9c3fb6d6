#include "platform/storage/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace engine {

namespace {

FileStatus Failure(FileStatus::Code code, std::string_view action,
                   const std::filesystem::path& path, int error) {
    return {code, fmt::format("cannot {} {}: {}", action, path.string(), std::strerror(error))};
}

// Closes a descriptor on every way out of a function.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { Close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    /// Closes now; returns the error of close(2), or 0.
    int Close() {
        if (fd_ < 0) return 0;
        int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// Writes everything, going on after short writes and interrupted calls; returns errno or 0.
int WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data.remove_prefix(static_cast<size_t>(written));
    }
    return 0;
}

std::filesystem::path TemporaryBeside(const std::filesystem::path& path) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temp = path;
    temp += fmt::format(".tmp-{}-{}", ::getpid(), counter++);
    return temp;
}

FileStatus SyncFolder(const std::filesystem::path& folder) {
    Descriptor dir(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid()) return Failure(FileStatus::Code::Failed, "open folder", folder, errno);
    if (::fsync(dir.get()) != 0)
        return Failure(FileStatus::Code::Failed, "flush folder", folder, errno);
    return {};
}

}  // namespace

FileStatus ReadWholeFile(const std::filesystem::path& path, std::string& contents) {
    contents.clear();
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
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
        ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            int error = errno;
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
    Descriptor file(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!file.valid()) return Failure(FileStatus::Code::Failed, "create", temp, errno);

    // Each step runs only when the ones before it succeeded.
    const char* action = "write";
    int error = WriteAll(file.get(), contents);
    if (error == 0) {
        action = "flush";
        if (::fsync(file.get()) != 0) error = errno;
    }
    if (int closeError = file.Close(); error == 0 && closeError != 0) {
        action = "close";
        error = closeError;
    }
    if (error == 0) {
        action = "replace";
        if (::rename(temp.c_str(), path.c_str()) != 0) error = errno;
    }
    if (error != 0) {
        ::unlink(temp.c_str());
        return Failure(FileStatus::Code::Failed, action, path, error);
    }
    return SyncFolder(path.parent_path());
}

FileStatus AppendToFile(const std::filesystem::path& path, std::string_view text) {
    Descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666));
    if (!file.valid()) return Failure(FileStatus::Code::Failed, "open", path, errno);
    if (int error = WriteAll(file.get(), text); error != 0) {
        return Failure(FileStatus::Code::Failed, "append to", path, error);
    }
    if (int error = file.Close(); error != 0)
        return Failure(FileStatus::Code::Failed, "close", path, error);
    return {};
}

}  // namespace engine
