#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace testing_support {

/// An audio backend that only writes down the names of the clips started on it.
class PlayCounter final : public engine::AudioBackend {
public:
    explicit PlayCounter(std::vector<std::string>& started) : started_(started) {}
    const char* name() const override { return "counting"; }
    void Start(engine::VoiceId, std::shared_ptr<const engine::AudioClip> clip, float,
               bool) override {
        started_.push_back(clip ? clip->name() : std::string());
    }
    void Stop(engine::VoiceId) override {}
    void SetVolume(engine::VoiceId, float) override {}
    void SetLoop(engine::VoiceId, bool) override {}
    void SetPaused(bool) override {}

private:
    std::vector<std::string>& started_;
};

}  // namespace testing_support
