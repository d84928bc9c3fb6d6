#pragma once

#include <fmt/core.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error, Exception };

const char* LogLevelName(LogLevel level);

struct LogEntry {
    LogLevel level;
    std::string message;
};

/// Receives every log entry; the console sink is installed by default.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(const LogEntry& entry) = 0;
};

/// The engine log. Messages use "{0}"-style placeholders and are UTF-8 throughout.
class Log {
public:
    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    static void Exception(std::string_view message) { Write(LogLevel::Exception, message); }

    template <class... Args>
    static void Info(fmt::format_string<Args...> f, Args&&... args) {
        WriteFormatted(LogLevel::Info, f, fmt::make_format_args(args...));
    }
    template <class... Args>
    static void Warning(fmt::format_string<Args...> f, Args&&... args) {
        WriteFormatted(LogLevel::Warning, f, fmt::make_format_args(args...));
    }
    template <class... Args>
    static void Error(fmt::format_string<Args...> f, Args&&... args) {
        WriteFormatted(LogLevel::Error, f, fmt::make_format_args(args...));
    }
    template <class... Args>
    static void Exception(fmt::format_string<Args...> f, Args&&... args) {
        WriteFormatted(LogLevel::Exception, f, fmt::make_format_args(args...));
    }

    static void Write(LogLevel level, std::string_view message);
    /// Formats and writes the message, unless neither the console nor a sink would take it.
    static void WriteFormatted(LogLevel level, fmt::string_view format, fmt::format_args args);
    static void AddSink(LogSink* sink);
    static void RemoveSink(LogSink* sink);
    /// Turns the console sink on or off (tests and benchmarks keep their output quiet).
    static void SetConsoleEnabled(bool enabled);
    static void SetConsoleMinimumLevel(LogLevel level);
};

/// Collects entries while it lives; tests use it to check what was logged.
class LogCapture : public LogSink {
public:
    LogCapture();
    ~LogCapture() override;
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void Write(const LogEntry& entry) override { entries.push_back(entry); }
    int Count(LogLevel level) const;
    /// Number of entries of `level` whose message contains `text`.
    int Count(LogLevel level, std::string_view text) const;
    bool Contains(std::string_view text) const;
    std::string Dump() const;
    void Clear() { entries.clear(); }

    std::vector<LogEntry> entries;
};

}  // namespace engine
