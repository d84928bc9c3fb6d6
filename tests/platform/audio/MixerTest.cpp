/*
 * Plays short hand-made clips through a Mixer and compares the interleaved stereo floats it writes
 * with values worked out by hand. The mixer tests start voices under a number, pull a few frames
 * and then look at the samples or at whether a voice still plays. Voices keep their position from
 * one pull to the next, so the order of pulls is part of each test. The last test looks at
 * AudioClip alone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/Mixer.h"

using namespace engine;

namespace {

std::shared_ptr<AudioClip> Clip(std::vector<float> samples, int channels, int frequency) {
    return std::make_shared<AudioClip>("clip", std::move(samples), channels, frequency);
}

// Filled with 99 beforehand, so a sample that Mix leaves unwritten shows up as a wrong value
// instead of passing for silence.
std::vector<float> Pull(Mixer& mixer, int frames) {
    std::vector<float> out(size_t(frames) * 2, 99.f);
    mixer.Mix(out.data(), frames);
    return out;
}

}  // namespace

TEST(Mixer, ResamplesMonoToBothChannelsAndMarksTheEnd) {
    Mixer mixer(2000);  // twice the clip's rate: every other output frame is a midpoint
    mixer.Start(1, Clip({0.f, 0.4f, 0.8f}, 1, 1000), 0.5f, false);
    // The clip advances half a sample per output frame: 0, 0.2, 0.4, 0.6, 0.8, then 0.8 held for
    // the half step past the last sample, then silence, all times the volume of 0.5.
    std::vector<float> expected = {0,    0,    0.1f, 0.1f, 0.2f, 0.2f, 0.3f,
                                   0.3f, 0.4f, 0.4f, 0.4f, 0.4f, 0,    0};
    auto out = Pull(mixer, 7);
    ASSERT_EQ(out.size(), expected.size());
    for (size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], expected[i], 1e-6) << i;
    EXPECT_FALSE(mixer.Playing(1));
    EXPECT_EQ(mixer.voiceCount(), 1u) << "the audio thread only marks; the game thread frees";
    mixer.Reap();
    EXPECT_EQ(mixer.voiceCount(), 0u);
}

TEST(Mixer, SumsVoicesKeepsStereoApartAndClampsTheResult) {
    Mixer mixer(1000);
    mixer.Start(1, Clip({0.5f, -0.5f, 0.5f, -0.5f}, 2, 1000), 1, false);
    mixer.Start(2, Clip({0.9f, 0.9f}, 1, 1000), 1, false);
    mixer.SetMasterVolume(0.5f);
    auto out = Pull(mixer, 2);
    // Left is (0.5 + 0.9) * 0.5 = 0.7 and right is (-0.5 + 0.9) * 0.5 = 0.2.
    EXPECT_THAT(out, testing::Pointwise(testing::FloatNear(1e-6f),
                                        std::vector<float>{0.7f, 0.2f, 0.7f, 0.2f}));
    // Voices 1 and 2 ended with the two frames above, so these two alone add up to 2 before the
    // clamp.
    mixer.Start(3, Clip({1, 1}, 1, 1000), 1, false);
    mixer.Start(4, Clip({1, 1}, 1, 1000), 1, false);
    mixer.SetMasterVolume(1);
    EXPECT_EQ(Pull(mixer, 1)[0], 1.f) << "never beyond full scale";
}

TEST(Mixer, LoopsWrapSeamlesslyUntilStoppedOrTurnedOff) {
    Mixer mixer(1000);
    mixer.Start(1, Clip({0.1f, 0.2f, 0.3f}, 1, 1000), 1, true);
    auto out = Pull(mixer, 7);
    std::vector<float> left;
    for (size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
    EXPECT_EQ(left, (std::vector<float>{0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f, 0.1f}));
    // Seven frames leave the voice at its second sample, so three more run past the end.
    mixer.SetLoop(1, false);
    Pull(mixer, 3);
    EXPECT_FALSE(mixer.Playing(1));
    mixer.Start(2, Clip({0.1f}, 1, 1000), 1, true);
    mixer.Stop(2);
    EXPECT_EQ(Pull(mixer, 1)[0], 0.f);
}

TEST(AudioClip, KeepsSamplesSaneWhateverItIsGiven) {
    // Five samples over two channels make two whole frames, and the fifth sample is dropped.
    AudioClip clip("odd", {2.f, -3.f, std::numeric_limits<float>::quiet_NaN(), 0.5f, 0.25f}, 2, 10);
    EXPECT_EQ(clip.samples(), (std::vector<float>{1.f, -1.f, 0.f, 0.5f})) << "whole frames, -1..1";
    EXPECT_EQ(clip.frameCount(), 2u);
    EXPECT_EQ(clip.frequency(), 1000) << "rates are kept within what a device can take";
}
