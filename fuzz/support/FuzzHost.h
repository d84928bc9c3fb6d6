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

    /// Writes `bytes` as the asset at `assetPath` (below the private assets folder) and forgets
    /// every loaded asset, so the next load reads it afresh.
    void PutAsset(std::string_view assetPath, std::string_view bytes);

private:
    FuzzHost();
    std::filesystem::path base_, assets_, data_;
};

/// The input as text.
inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// Stops the process with a message when a round trip or another promise of a loader fails:
/// the fuzzer keeps the input that did it.
[[noreturn]] void Fail(std::string_view what);

}  // namespace fuzzing
