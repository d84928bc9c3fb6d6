#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/resources/Asset.h"

namespace engine {

/// A sound held in memory as float samples in -1..1, one or two channels interleaved.
/// Loaded from WAV files in the assets folder or made in code.
class AudioClip final : public Asset {
public:
    AudioClip(std::string name, std::vector<float> samples, int channels, int frequency);

    /// Reads a WAV file (any PCM or float format SDL reads); a damaged file gives a silent
    /// clip and a warning naming it.
    static std::shared_ptr<AudioClip> LoadFromFile(const std::filesystem::path& file,
                                                   const std::string& assetPath);
    /// The clip at `assetPath`, or a silent stand-in (with a warning naming it) when it is missing.
    static std::shared_ptr<AudioClip> LoadOrSilent(std::string_view assetPath);
    /// A clip with no samples: plays as nothing.
    static std::shared_ptr<AudioClip> Silent(std::string name);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    /// Sample frames (one value per channel each).
    size_t frameCount() const { return samples_.size() / static_cast<size_t>(channels_); }
    float length() const { return float(frameCount()) / float(frequency_); }
    const std::vector<float>& samples() const { return samples_; }
    bool empty() const { return samples_.empty(); }

private:
    std::string name_;
    std::vector<float> samples_;
    int channels_;
    int frequency_;
};

}  // namespace engine
