/*
 * Follows sounds from a source component through the audio system to the backend, mostly by
 * reading a log of the backend's calls. Frames advance at 60 per second, and clip lengths are
 * chosen so that the frame on which a voice ends can be counted. Voices get ids in the order they
 * start, which is how the expected log lines tell a source's main sound from its one-shots. The
 * last tests leave the backend to the system and check which one it picks.
 */
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/runtime/Application.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Writes down what reaches the backend, as "start 1 0.5 loop" and so on.
class LoggingBackend final : public AudioBackend {
public:
    // Keeps a reference, so the vector must outlive the backend.
    explicit LoggingBackend(std::vector<std::string>& log) : log_(log) {}
    const char* name() const override { return "logging"; }
    void Start(VoiceId id, std::shared_ptr<const AudioClip>, float volume, bool loop) override {
        log_.push_back(fmt::format("start {} {}{}", id, volume, loop ? " loop" : ""));
    }
    void Stop(VoiceId id) override { log_.push_back(fmt::format("stop {}", id)); }
    void SetVolume(VoiceId id, float volume) override {
        log_.push_back(fmt::format("volume {} {}", id, volume));
    }
    void SetLoop(VoiceId id, bool loop) override {
        log_.push_back(fmt::format("loop {} {}", id, loop));
    }
    // Pausing is not written down, so it never shows up in the expected logs.
    void SetPaused(bool) override {}

private:
    std::vector<std::string>& log_;
};

// Mono at 1000 samples per second, so a length in seconds maps directly to a sample count: 0.05 s
// is 50 samples.
std::shared_ptr<AudioClip> Tone(float seconds) {
    return std::make_shared<AudioClip>("tone", std::vector<float>(size_t(seconds * 1000), 0.5f), 1,
                                       1000);
}

class AudioSources : public testing_support::EngineTest {
protected:
    AudioSources() {
        // Installed before any source plays, so even the first voice is logged.
        engine_->System<AudioSystem>().UseBackend(std::make_unique<LoggingBackend>(calls_));
        source_ = GameObject::Create("speaker")->AddComponent<AudioSource>();
    }
    // The engine goes first: its backend writes into calls_ as the scene shuts down.
    ~AudioSources() override { engine_.reset(); }
    std::vector<std::string> calls_;
    AudioSource* source_;
};

}  // namespace

TEST_F(AudioSources, PlayRunsForTheClipsLengthAndRestartsFromTheBeginning) {
    source_->clip = Tone(0.1f);  // six frames at 60 per second
    source_->Play();
    EXPECT_TRUE(source_->isPlaying());
    Frames(3);
    source_->Play();  // restart: the old voice stops, a new one runs the full length again
    EXPECT_EQ(calls_, (std::vector<std::string>{"start 1 1", "stop 1", "start 2 1"}));
    // Counted from the restart: after five of the six frames the new voice still runs, and the
    // sixth ends it. Had the restart kept the old position, it would have ended after three.
    Frames(5);
    EXPECT_TRUE(source_->isPlaying());
    Frames(1);
    EXPECT_FALSE(source_->isPlaying());
    EXPECT_EQ(calls_.size(), 3u) << "a voice that ends by itself is left to the device to finish";
}

TEST_F(AudioSources, StopEndsPlayAndOneShotsAlike) {
    source_->clip = Tone(1);
    source_->Play();
    source_->PlayOneShot(Tone(0.05f), 0.5f);
    source_->PlayOneShot(Tone(2), 0.5f);
    EXPECT_EQ(engine_->System<AudioSystem>().voiceCount(), 3u);
    // Four frames are about 0.067 s, past the 0.05 s one-shot but well short of the other two
    // sounds.
    Frames(4);
    EXPECT_EQ(engine_->System<AudioSystem>().voiceCount(), 2u) << "the short one-shot is over";
    source_->Stop();
    EXPECT_FALSE(source_->isPlaying());
    EXPECT_EQ(engine_->System<AudioSystem>().voiceCount(), 0u);

    source_->PlayOneShot(Tone(0.05f));
    EXPECT_TRUE(source_->isPlaying()) << "a one-shot alone counts as playing";
}

TEST_F(AudioSources, VolumeAndLoopChangesReachThePlayingVoice) {
    source_->clip = Tone(0.05f);
    source_->volume = 0.5f;
    source_->loop = true;
    source_->Play();
    source_->PlayOneShot(Tone(1), 0.5f);
    // Half a second is about ten turns of the 0.05 s clip, so only looping can keep it alive. The
    // 1 s one-shot is still running too.
    Frames(30);
    EXPECT_TRUE(source_->isPlaying()) << "looping";
    calls_.clear();
    source_->volume = 2;  // clamped to full volume
    source_->loop = false;
    Frames(1);
    // The source's volume of 2 counts as 1. The one-shot's own 0.5 is multiplied by it, so voice 2
    // rises from 0.25 to 0.5; the loop change goes to voice 1 alone.
    EXPECT_EQ(calls_, (std::vector<std::string>{"volume 1 1", "loop 1 false", "volume 2 0.5"}));
    // Clearing loop does not cut the sound: it finishes its current turn, at most three frames,
    // leaving just the one-shot.
    Frames(3);
    EXPECT_EQ(engine_->System<AudioSystem>().voiceCount(), 1u)
        << "the loop ran out after its last turn";
}

TEST_F(AudioSources, TheListenersVolumeScalesEverySoundPlayingAndToCome) {
    source_->clip = Tone(1);
    source_->volume = 0.5f;
    source_->Play();
    Frames(1);
    calls_.clear();
    AudioListener::SetVolume(0);
    Frames(1);
    source_->PlayOneShot(Tone(1));
    // The volume was already 0, so clamping -3 to 0 changes nothing and no line is logged for it.
    AudioListener::SetVolume(-3);  // clamped to silence
    EXPECT_EQ(AudioListener::volume(), 0.f);
    Frames(1);
    AudioListener::SetVolume(1);
    Frames(1);
    // With the listener back at 1, both voices return to the source's 0.5. Voice 2 was started
    // during the silence, at volume 0, and still comes up, so muted sounds are started and tracked
    // like others.
    EXPECT_EQ(calls_, (std::vector<std::string>{"volume 1 0", "start 2 0", "volume 1 0.5",
                                                "volume 2 0.5"}));
}

TEST_F(AudioSources, DisablingOrDestroyingTheSourceSilencesIt) {
    source_->clip = Tone(1);
    source_->Play();
    // Checked without a frame in between: deactivating the object must silence the source at once.
    source_->gameObject()->SetActive(false);
    EXPECT_FALSE(source_->isPlaying());
    // Play on an inactive source starts nothing and logs a warning.
    source_->Play();
    EXPECT_EQ(log_.Count(LogLevel::Warning, "disabled"), 1);
    EXPECT_FALSE(source_->isPlaying());

    source_->gameObject()->SetActive(true);
    source_->Play();
    Object::Destroy(source_->gameObject());
    // Destruction is given a frame to take effect before the voices are counted.
    Frames(1);
    EXPECT_EQ(engine_->System<AudioSystem>().voiceCount(), 0u);
}

TEST_F(AudioSources, PlayOnAwakePlaysWheneverTheSourceIsEnabled) {
    GameObject* o = GameObject::Create("jingle");
    // The object stays inactive while it is set up, so that clip and playOnAwake are in place when
    // enabling triggers the sound.
    o->SetActive(false);
    auto* s = o->AddComponent<AudioSource>();
    s->clip = Tone(1);
    s->playOnAwake = true;
    o->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FALSE(source_->isPlaying()) << "off by default";
}

TEST_F(AudioSources, AMissingClipIsNamedAndTheSourceStaysSilent) {
    auto json = Json::parse(R"({"name": "bumper", "components": [
        {"type": "engine::AudioSource", "clip": "audio/no-such-sound.wav", "volume": 0.25}]})");
    auto tmpl = ObjectTemplate::FromJson(json, "test/bumper.json");
    GameObject* bumper = Instantiate(*tmpl);
    auto* s = bumper->GetComponent<AudioSource>();
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->volume, 0.25f);
    EXPECT_GE(log_.Count(LogLevel::Warning, "audio/no-such-sound.wav"), 1) << log_.Dump();
    s->Play();
    // The second Play is there to show that the missing clip is reported once, not on every
    // attempt.
    s->Play();
    Frames(1);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(log_.Count(LogLevel::Warning, "has no clip"), 1);

    auto standIn = AudioClip::LoadOrSilent("audio/also-missing.wav");
    // The result is an empty clip and not null, so callers can use it without a check.
    ASSERT_NE(standIn, nullptr);
    EXPECT_TRUE(standIn->empty());
    EXPECT_EQ(log_.Count(LogLevel::Warning, "audio/also-missing.wav"), 2) << log_.Dump();
}

TEST_F(AudioSources, ShippedClipsLoadFromTemplates) {
    auto json = Json::parse(R"({"name": "gate", "components": [
        {"type": "engine::AudioSource", "clip": "audio/chime.wav", "loop": true}]})");
    GameObject* gate = Instantiate(*ObjectTemplate::FromJson(json, "test/gate.json"));
    auto* s = gate->GetComponent<AudioSource>();
    ASSERT_TRUE(s->clip);
    EXPECT_GT(s->clip->length(), 0.5f);
    EXPECT_TRUE(s->loop);
    s->Play();
    // Nothing has played before in this test, so the voice is number 1; the loop flag read from
    // the template reaches the backend.
    EXPECT_EQ(calls_.back(), "start 1 1 loop");
}

// The backend the system picks by itself.
class AudioBackendChoice : public testing_support::EngineTest {
protected:
};

TEST_F(AudioBackendChoice, HeadlessIsSilentAndTheDummyDriverIsADevice) {
    Application::SetHeadless(true);
    // A fresh system is built for each check, after the headless flag is set, so each one makes
    // its own choice.
    EXPECT_STREQ(AudioSystem().backendName(), "silent");
    Application::SetHeadless(false);
    // An unset variable gives a null pointer, which counts as a mismatch here and stops the test
    // before it goes on to a device.
    ASSERT_STREQ(std::getenv("SDL_AUDIODRIVER"), "dummy") << "tests run with the dummy driver";
    AudioSystem withDevice;
    EXPECT_STREQ(withDevice.backendName(), "device");
    auto* s = GameObject::Create("speaker")->AddComponent<AudioSource>();
    s->clip = Tone(0.5f);
    s->Play();
    Frames(3);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioBackendChoice, WithoutADeviceTheGameGoesOnSilent) {
    // Copied into a string first, as the pointer from getenv may no longer be valid after setenv.
    std::string previous = std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "";
    // The engine already exists at this point, so the test relies on the backend being chosen only
    // when sound is first needed.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    auto* s = GameObject::Create("speaker")->AddComponent<AudioSource>();
    s->clip = Tone(0.2f);
    s->Play();
    // Restored before the backend's name is read: the system must keep the choice it made for Play
    // and not try the driver again.
    setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
    EXPECT_STREQ(engine_->System<AudioSystem>().backendName(), "silent");
    EXPECT_EQ(log_.Count(LogLevel::Warning, "runs silent"), 1);
    EXPECT_TRUE(s->isPlaying()) << "playing is tracked the same without a device";
    // 0.2 s is twelve frames; the thirteenth leaves room for rounding.
    Frames(13);
    EXPECT_FALSE(s->isPlaying());
}
