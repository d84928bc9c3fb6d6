#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace fuzzing {

/// One quiet headless engine for the whole fuzzing process, over a private copy of the shipped
/// assets (so inputs can be written into it as files and loaded as the game loads them) and an
/// empty data folder. Both folders are removed at exit.
class FuzzHost {
public:
    static FuzzHost& Get();

    const std::filesystem::path& assets() const { return assets_; }
    const std::filesystem::path& data() const { return data_; }

    /// Writes `bytes` as a new asset named after `name` in the private assets folder, in place of
    /// the one written before, and returns its asset path. Every run gets a path of its own, so
    /// no cached copy of an earlier input is ever found; the shipped templates that inputs build
    /// from stay loaded, as they do in the game.
    std::string PutAsset(std::string_view name, std::string_view bytes);

private:
    FuzzHost();
    std::filesystem::path base_, assets_, data_, lastInput_;
    unsigned long inputs_ = 0;
};

/// The input as text.
inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// Stops the process with a message when a round trip or another promise of a loader fails:
/// the fuzzer keeps the input that did it.
[[noreturn]] void Fail(std::string_view what);

}  // namespace fuzzing
