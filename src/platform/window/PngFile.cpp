/*
 * Checks that an RGBA buffer holds enough bytes for its stated size, then writes it through
 * stb_image_write.
 */
#include "platform/window/PngFile.h"

#include <stb_image_write.h>

#include "platform/core/Log.h"

namespace engine {

bool WritePng(const std::filesystem::path& file, const std::vector<uint8_t>& rgba, int width,
              int height) {
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        Log::Error("no picture to write to \"{}\"", file.string());
        return false;
    }
    // The error code keeps create_directories from throwing; if the folder is still missing, the
    // write below fails and is logged.
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (!stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4)) {
        Log::Error("cannot write the picture \"{}\"", file.string());
        return false;
    }
    return true;
}

}  // namespace engine
