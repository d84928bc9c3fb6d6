// The fuzz targets' main() where libFuzzer is not linked (g++ builds, the test suite's smoke
// runs): replays every input of the corpus folders and files named on the command line, then runs
// structured mutations of them. Takes libFuzzer's -runs=N, -max_total_time=S and -seed=N;
// ignores its other flags. An input that crashes is written to crash-<run> in the working folder.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Weak, so a target that does not define it still links; its address is then null and main() skips
// the call.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int seed);

namespace fs = std::filesystem;

namespace {

// One generator shared by main() and LLVMFuzzerMutate, so a given -seed fixes the draws of both.
// Without the flag it starts from 1.
std::minstd_rand& Rng() {
    static std::minstd_rand rng(1);
    return rng;
}

// The input being run, written out if the run dies.
const std::vector<uint8_t>* g_current = nullptr;
char g_crashName[64] = "crash-replay";

void WriteCurrent() {
    if (!g_current) return;
    if (FILE* f = std::fopen(g_crashName, "wb")) {
        std::fwrite(g_current->data(), 1, g_current->size(), f);
        std::fclose(f);
        std::fprintf(stderr, "replay: the input is written to %s\n", g_crashName);
    }
}

// Restores the default action before raising the signal again, so the process still ends by that
// signal and its parent sees the crash. Without the reset the raise would come back here.
void OnSignal(int signal) {
    WriteCurrent();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Covers sanitizer reports that end the process without one of the signals handled in main().
extern "C" void OnSanitizerDeath() {
    WriteCurrent();
}

std::vector<uint8_t> ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The input is published and the file name formatted before the target runs, so the crash handlers
// have only to write. The vector must stay alive and unmoved until the target returns.
void RunOne(const std::vector<uint8_t>& input, long run) {
    g_current = &input;
    std::snprintf(g_crashName, sizeof g_crashName, "crash-%ld", run);
    LLVMFuzzerTestOneInput(input.data(), input.size());
    g_current = nullptr;
}

}  // namespace

extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

// Byte-level mutation for the structured mutator to fall back on, as libFuzzer's would be.
extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize) {
    auto& rng = Rng();
    switch (rng() % 4) {
        case 0:
            if (size > 0) data[rng() % size] ^= static_cast<uint8_t>(1u << (rng() % 8));
            return size;
        case 1:
            if (size > 0) return rng() % size;
            return 0;
        case 2:
            // Shifts the tail up by one to make a gap at `at`, which may equal size to append.
            // With size 3 and `at` 1, two bytes move. A full buffer is left unchanged.
            if (size < maxSize) {
                size_t at = size ? rng() % (size + 1) : 0;
                std::memmove(data + at + 1, data + at, size - at);
                data[at] = static_cast<uint8_t>(rng());
                return size + 1;
            }
            return size;
        default:
            if (size > 0) data[rng() % size] = static_cast<uint8_t>(rng());
            return size;
    }
}

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    long runs = 1000;
    double seconds = 0;
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind("-runs=", 0) == 0) {
            runs = std::atol(arg.c_str() + 6);
        } else if (arg.rfind("-max_total_time=", 0) == 0) {
            seconds = std::atof(arg.c_str() + 16);
        } else if (arg.rfind("-seed=", 0) == 0) {
            Rng().seed(static_cast<unsigned>(std::atol(arg.c_str() + 6)));
        } else if (arg[0] != '-') {
            // The error code overloads make a path that does not exist count as neither kind, so
            // it is skipped instead of throwing.
            std::error_code ec;
            if (fs::is_directory(arg, ec)) {
                for (const auto& entry : fs::recursive_directory_iterator(arg))
                    if (entry.is_regular_file()) inputs.push_back(entry.path());
            } else if (fs::is_regular_file(arg, ec)) {
                inputs.push_back(arg);
            }
        }
    }
    // Directory iteration has no fixed order; sorting keeps run numbers, and so crash file names,
    // the same from one start to the next.
    std::sort(inputs.begin(), inputs.end());
    std::signal(SIGSEGV, OnSignal);
    std::signal(SIGABRT, OnSignal);
    std::signal(SIGFPE, OnSignal);
    std::signal(SIGBUS, OnSignal);
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(OnSanitizerDeath);

    auto start = std::chrono::steady_clock::now();
    std::vector<std::vector<uint8_t>> corpus;
    long run = 0;
    for (const fs::path& file : inputs) {
        corpus.push_back(ReadAll(file));
        RunOne(corpus.back(), run++);
    }
    // The mutation loop takes a remainder by corpus.size(), so there must be at least one parent;
    // an empty JSON object serves.
    if (corpus.empty()) corpus.push_back({'{', '}'});
    long replayed = run;
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // A positive time limit replaces the run count. It is measured from before the replay, so a
    // long replay leaves less time for mutations.
    for (long m = 0; seconds > 0 ? elapsed() < seconds : m < runs; ++m) {
        // This reference must not be used after the push_back below, which may move the corpus's
        // elements.
        const std::vector<uint8_t>& parent = corpus[Rng()() % corpus.size()];
        // Leaves room to grow: a 100-byte parent gets 4096 bytes, a 3000-byte one 6000. The length
        // the mutator returns then trims the unused rest.
        size_t maxSize = std::max<size_t>(4096, parent.size() * 2);
        std::vector<uint8_t> child(maxSize);
        std::copy(parent.begin(), parent.end(), child.begin());
        child.resize(LLVMFuzzerCustomMutator(child.data(), parent.size(), maxSize, Rng()()));
        RunOne(child, run++);
        // Some children become parents, so mutations build on each other.
        if (Rng()() % 8 == 0 && corpus.size() < 4096) corpus.push_back(std::move(child));
    }
    double total = elapsed();
    std::printf("replay: %ld inputs replayed, %ld mutated runs in %.1f s (%.0f runs/s)\n", replayed,
                run - replayed, total, total > 0 ? static_cast<double>(run) / total : 0.0);
    return 0;
}
