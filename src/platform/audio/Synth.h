#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace engine {

enum class Waveform { Sine, Triangle, Square, Saw, Noise };

/// Loudness over a note: rise over `attack`, fall towards `sustain` over `decay`, hold until
/// the note's duration is up, then fade out over `release`. Times in seconds, levels 0..1.
struct Envelope {
    float attack = 0.003f;
    float decay = 0.1f;
    float sustain = 0;
    float release = 0.03f;
};

/// One voice of a synthesised sound. The pitch glides exponentially from `startHz` to `endHz`
/// over `glide` seconds (the whole note when 0).
struct SynthLayer {
    Waveform wave = Waveform::Sine;
    float startHz = 440, endHz = 440;
    float glide = 0;
    float delay = 0;        // seconds of silence before the layer starts
    float duration = 0.2f;  // before the release
    float gain = 1;
    Envelope envelope;
    float vibratoHz = 0, vibratoSemitones = 0;
    float lowpassHz = 0;  // 0: no filter
    unsigned noiseSeed = 1;
};

/// A whole sound: its layers mixed, then scaled so the loudest sample reaches `peak`.
struct SynthPatch {
    std::string name;
    std::vector<SynthLayer> layers;
    float peak = 0.8f;
};

/// Renders a patch to a mono clip; the same patch always gives the same samples.
std::shared_ptr<AudioClip> Synthesize(const SynthPatch& patch, int frequency = 44100);

/// The game's stock sounds, made without any files.
namespace sounds {
SynthPatch Pop();             // a ball against a bumper
SynthPatch Boing();           // a trampoline or a flipper
SynthPatch Click();           // a button
SynthPatch Chime();           // success
SynthPatch Break();           // something shatters
SynthPatch Shot();            // the cannon fires
SynthPatch Bonk();            // a character is hit
SynthPatch Crack(int stage);  // a block cracks (stage 1 or 2, the second deeper)
SynthPatch Crumble();         // a block falls apart
SynthPatch Flip();            // flipper paddles held up
SynthPatch Shock();           // a face bumper is hit
std::vector<SynthPatch> All();
}  // namespace sounds

}  // namespace engine
