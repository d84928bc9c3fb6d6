#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine {

/// Writes RGBA rows (top row first) as a PNG file; false with a logged reason on failure.
bool WritePng(const std::filesystem::path& file, const std::vector<uint8_t>& rgba, int width,
              int height);

}  // namespace engine
