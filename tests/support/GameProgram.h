// Runs the built game program from a test, as a player's shell would, and collects what it printed.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "BuildPaths.h"

namespace testing_support {

struct GameRun {
    int status = -1;     // the exit status, or -1 when the program did not exit by itself
    std::string output;  // standard output, and error unless asked otherwise
};

/// Which of the program's streams a run collects.
enum class Streams { OutputAndErrors, OutputOnly };

/// Runs the game with `arguments` (already quoted where needed), sound off. Offscreen GL keeps
/// driver memory until exit, which the leak checker of sanitizer builds would report.
inline GameRun RunGame(const std::string& arguments, Streams streams = Streams::OutputAndErrors) {
    std::string command = "SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 " +
                          std::string(GAME_BINARY) + " " + arguments;
    if (streams == Streams::OutputAndErrors) command += " 2>&1";
    GameRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

/// `p` in single quotes for the shell. Built by appending: GCC 12 at -O3 takes "'" + string for
/// an overlapping copy (-Wrestrict).
inline std::string Quoted(const std::filesystem::path& p) {
    std::string quoted(1, '\'');
    quoted.append(p.string()).push_back('\'');
    return quoted;
}

}  // namespace testing_support
