// Renders the game's stock sounds into WAV files: make_sounds [OUTPUT_DIR] (default assets/audio).
#include <cstdio>
#include <filesystem>
#include <string>

#include "BuildPaths.h"
#include "platform/audio/Synth.h"
#include "platform/audio/WavFile.h"

int main(int argc, char** argv) {
    // The default path relies on adjacent string literals being joined, so GAME_SOURCE_ASSETS must
    // expand to a literal.
    std::filesystem::path dir = argc > 1 ? argv[1] : GAME_SOURCE_ASSETS "/audio";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (const engine::SynthPatch& patch : engine::sounds::All()) {
        auto clip = engine::Synthesize(patch);
        // The patch's name becomes the file name, so two patches sharing one would write to the
        // same path.
        auto file = dir / (patch.name + ".wav");
        std::string error;
        // The first failure ends the run with status 1; files written before it stay.
        if (!engine::WriteWav(file, *clip, error)) {
            std::fprintf(stderr, "make_sounds: %s\n", error.c_str());
            return 1;
        }
        std::printf("%s  %.2f s\n", file.string().c_str(), double(clip->length()));
    }
    return 0;
}
