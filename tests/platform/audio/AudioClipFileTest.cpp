/*
 * Checks sound files on disk and the synthesizer that makes the shipped ones. Clips are written
 * and loaded again in a folder that lives for one test, damaged files are loaded in place of good
 * ones, and each shipped sound is compared with a fresh synthesis of its patch. The synthesizer
 * tests use no files and look only at the samples.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Synth.h"
#include "platform/audio/WavFile.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/resources/Resources.h"

using namespace engine;

namespace {

class AudioClipFiles : public ::testing::Test {
protected:
    Engine engine_;
    AudioClipFiles() {
        Log::SetConsoleEnabled(false);
        // dir_ is already set here, as its initializer runs before the constructor's body.
        std::filesystem::create_directories(dir_);
    }
    ~AudioClipFiles() override {
        std::filesystem::remove_all(dir_);
        Log::SetConsoleEnabled(true);
    }
    // One folder per test and process: ctest runs tests side by side.
    std::filesystem::path dir_ =
        std::filesystem::temp_directory_path() /
        fmt::format("audio-clip-{}-{}",
                    ::testing::UnitTest::GetInstance()->current_test_info()->name(), getpid());
    LogCapture log_;
};

}  // namespace

TEST_F(AudioClipFiles, WavFilesRoundTripInStereo) {
    // Samples are interleaved, so six values in two channels are three frames: the first channel
    // holds 0, -0.5 and 0.125.
    AudioClip original("stereo", {0.f, 1.f, -0.5f, 0.25f, 0.125f, -1.f}, 2, 22050);
    std::string error;
    ASSERT_TRUE(WriteWav(dir_ / "stereo.wav", original, error)) << error;
    auto loaded = AudioClip::LoadFromFile(dir_ / "stereo.wav", "stereo.wav");
    ASSERT_EQ(loaded->channels(), 2);
    EXPECT_EQ(loaded->frequency(), 22050);
    ASSERT_EQ(loaded->samples().size(), 6u);
    // Storing samples in a file rounds them, so they match within a small tolerance and not
    // exactly.
    for (size_t i = 0; i < 6; ++i)
        EXPECT_NEAR(loaded->samples()[i], original.samples()[i], 1.f / 16000);
}

TEST_F(AudioClipFiles, ADamagedFileIsNamedAndPlaysAsSilence) {
    const char* contents[] = {"", "RIFF\x10\0\0\0WAVEfmt ", "not a sound at all"};
    for (const char* text : contents) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the load. Opening it again replaces the previous contents.
        std::ofstream(dir_ / "broken.wav", std::ios::binary) << text;
        auto clip = AudioClip::LoadFromFile(dir_ / "broken.wav", "audio/broken.wav");
        ASSERT_NE(clip, nullptr);
        EXPECT_TRUE(clip->empty());
    }
    // One warning per file, naming the clip by the second argument of LoadFromFile and not by its
    // full path.
    EXPECT_EQ(log_.Count(LogLevel::Warning, "\"audio/broken.wav\" cannot be read"), 3);
}

TEST_F(AudioClipFiles, ShippedSoundsAreTheSynthsCurrentOutput) {
    // If a patch changes, run make_sounds to bring assets/audio up to date.
    for (const SynthPatch& patch : sounds::All()) {
        auto made = Synthesize(patch);
        auto shipped = Resources::Load<AudioClip>("audio/" + patch.name + ".wav");
        ASSERT_NE(shipped, nullptr) << patch.name;
        // Equal sizes must be asserted first, as the loop below indexes both clips by the length
        // of one.
        ASSERT_EQ(shipped->samples().size(), made->samples().size()) << patch.name;
        // Keeps the largest difference so that a changed patch fails once, not once per sample.
        float worst = 0;
        for (size_t i = 0; i < made->samples().size(); ++i)
            worst = std::max(worst, std::abs(shipped->samples()[i] - made->samples()[i]));
        EXPECT_LT(worst, 1.f / 16000) << patch.name << " differs: run make_sounds";
    }
}

TEST(Synth, SoundsAreRepeatableAtTheirPeakAndFreeOfClicksAtTheEnds) {
    for (const SynthPatch& patch : sounds::All()) {
        auto a = Synthesize(patch), b = Synthesize(patch);
        // Exact equality: two runs of one patch must not differ by randomness or state left over
        // from the first.
        EXPECT_EQ(a->samples(), b->samples()) << patch.name;
        // Also guarantees that front() and back() below have a sample to read.
        ASSERT_GT(a->frameCount(), 100u) << patch.name;
        EXPECT_LT(a->length(), 1.5f) << patch.name << ": game sounds stay short";
        float peak = 0;
        for (float s : a->samples()) peak = std::max(peak, std::abs(s));
        EXPECT_NEAR(peak, patch.peak, 1e-4) << patch.name;
        EXPECT_LT(std::abs(a->samples().front()), 0.05f) << patch.name << " starts with a click";
        // The end has a tighter limit than the start, 0.001 against 0.05.
        EXPECT_LT(std::abs(a->samples().back()), 1e-3f) << patch.name << " ends with a click";
    }
}
