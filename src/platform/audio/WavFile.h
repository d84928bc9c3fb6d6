#pragma once

#include <filesystem>
#include <string>

#include "platform/audio/AudioClip.h"

namespace engine {

/// Writes `clip` as a 16-bit PCM WAV file; false with `error` set when it cannot.
bool WriteWav(const std::filesystem::path& file, const AudioClip& clip, std::string& error);

}  // namespace engine
