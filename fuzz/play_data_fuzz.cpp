// The progress file: any bytes as a whole file, and the input as the record's text scrambled as
// the game writes it. A record read survives encode, decode, encode.
#include <cstring>

#include "game/PlayData.h"
#include "support/FuzzHost.h"

using NewGame::PlayData;

namespace {

void RoundTrip(const PlayData::Decoded& decoded) {
    if (decoded.outcome != PlayData::Decoded::Outcome::Record) return;
    std::vector<uint8_t> file = decoded.record.Encode(0x5a17);
    PlayData::Decoded again =
        PlayData::Decode({reinterpret_cast<const char*>(file.data()), file.size()});
    if (again.outcome != PlayData::Decoded::Outcome::Record ||
        again.record.ToJson() != decoded.record.ToJson() || again.record.Encode(0x5a17) != file)
        fuzzing::Fail("a progress record changed through encode and decode");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::FuzzHost::Get();
    RoundTrip(PlayData::Decode(fuzzing::Text(data, size)));

    // Salt 0, so the scrambling key is the built-in one as it stands.
    std::vector<uint8_t> key(PlayData::kDefaultKey,
                             PlayData::kDefaultKey + std::strlen(PlayData::kDefaultKey));
    std::vector<uint8_t> file(4, 0);
    std::vector<uint8_t> scrambled = PlayData::XOR(std::vector<uint8_t>(data, data + size), key);
    file.insert(file.end(), scrambled.begin(), scrambled.end());
    RoundTrip(PlayData::Decode({reinterpret_cast<const char*>(file.data()), file.size()}));
    return 0;
}
