#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace NewGame {

/// The player's saved progress: the level to play, in one small scrambled file in the data folder.
class PlayData {
public:
    int32_t dataVersion = 1;
    int32_t levelIndex = 0;

    /// The saved record, or a fresh one (level 0) when there is none or it cannot be read.
    static PlayData Load(int32_t initialDataVersion);
    /// Replaces the file with this record under a fresh salt; errors are logged, never thrown.
    void Save() const;
    static void Delete();

    /// The compact JSON text the file holds, e.g. {"dataVersion":1,"levelIndex":12}.
    std::string ToJson() const;
    /// The whole file for this record under `salt`.
    std::vector<uint8_t> Encode(int32_t salt) const;
    static std::vector<uint8_t> XOR(const std::vector<uint8_t>& data,
                                    const std::vector<uint8_t>& key);

    /// The settings key that may replace the built-in scrambling key.
    static constexpr const char* kKeySetting = "NewGame.PlayData.Key";
    static constexpr const char* kDefaultKey = "Nb7Qm2Xc9Lp4Rt6W";

private:
    static std::vector<uint8_t> Key();
    static std::filesystem::path FilePath();
};

}  // namespace NewGame
