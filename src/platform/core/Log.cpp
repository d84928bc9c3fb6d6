/*
 * Passes messages to the console and to registered sinks, both governed by one shared state. Plain
 * messages enter at Write. Formatted ones go through WriteFormatted, which builds the text only if
 * somebody will take it and then calls Write. LogCapture is a sink that registers itself for its
 * own lifetime and answers questions about the entries it has stored.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include <fmt/format.h>

namespace engine {

namespace {

struct LogState {
    std::vector<LogSink*> sinks;
    bool consoleEnabled = true;
    LogLevel consoleMinimum = LogLevel::Info;
};

// The state is built on first use, so static initialisers elsewhere can log before this file's own
// statics would have been set up.
LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        case LogLevel::Exception:
            return "exception";
    }
    // Reached only by a value outside the enum; the switch has no default.
    return "?";
}

void Log::Write(LogLevel level, std::string_view message) {
    LogState& state = State();
    // Levels compare in declaration order, so a minimum of Warning drops Info and lets Warning,
    // Error and Exception through. The minimum holds for the console alone; sinks get entries of
    // every level.
    if (state.consoleEnabled && level >= state.consoleMinimum) {
        std::FILE* out = level == LogLevel::Info ? stdout : stderr;
        fmt::print(out, "[{}] {}\n", LogLevelName(level), message);
        std::fflush(out);
    }
    if (state.sinks.empty()) return;
    LogEntry entry{level, std::string(message)};
    // A sink may remove itself while it writes; walk a copy.
    auto sinks = state.sinks;
    for (LogSink* sink : sinks) sink->Write(entry);
}

void Log::WriteFormatted(LogLevel level, fmt::string_view format, fmt::format_args args) {
    const LogState& state = State();
    // Messages nobody takes are not formatted: the game logs aims while the finger moves.
    const bool console = state.consoleEnabled && level >= state.consoleMinimum;
    if (!console && state.sinks.empty()) return;
    fmt::memory_buffer text;  // on the stack for all but long messages
    fmt::vformat_to(std::back_inserter(text), format, args);
    Write(level, std::string_view(text.data(), text.size()));
}

void Log::AddSink(LogSink* sink) {
    State().sinks.push_back(sink);
}

void Log::RemoveSink(LogSink* sink) {
    // Removes every registration of this pointer, so a sink added twice is gone after one call,
    // and an unknown one changes nothing.
    std::erase(State().sinks, sink);
}

void Log::SetConsoleEnabled(bool enabled) {
    State().consoleEnabled = enabled;
}

void Log::SetConsoleMinimumLevel(LogLevel level) {
    State().consoleMinimum = level;
}

LogCapture::LogCapture() {
    Log::AddSink(this);
}

LogCapture::~LogCapture() {
    // Runs before the entries member is destroyed, so the log lets go of this sink while it is
    // still whole.
    Log::RemoveSink(this);
}

int LogCapture::Count(LogLevel level) const {
    return static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                          [&](const LogEntry& e) { return e.level == level; }));
}

int LogCapture::Count(LogLevel level, std::string_view text) const {
    return static_cast<int>(std::count_if(entries.begin(), entries.end(), [&](const LogEntry& e) {
        // An empty text is found at position 0 and so matches each entry of the level.
        return e.level == level && e.message.find(text) != std::string::npos;
    }));
}

bool LogCapture::Contains(std::string_view text) const {
    return std::any_of(entries.begin(), entries.end(), [&](const LogEntry& e) {
        return e.message.find(text) != std::string::npos;
    });
}

std::string LogCapture::Dump() const {
    std::string out;
    for (const LogEntry& e : entries)
        out += fmt::format("[{}] {}\n", LogLevelName(e.level), e.message);
    return out;
}

}  // namespace engine
