#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace NewGame {

/// The player's saved progress: the level to play, in one small scrambled file in the data folder.
/// The save it replaced is kept beside it, and a file that cannot be read is kept aside under a
/// new name before anything is written over it.
class PlayData {
public:
    int32_t dataVersion = 1;
    int32_t levelIndex = 0;

    /// The saved record; else the previous save; else a fresh one (level 0). A file that cannot
    /// be read is moved aside, with one log line saying where.
    static PlayData Load(int32_t initialDataVersion);
    /// Replaces the file with this record under a fresh salt, keeping the good save it replaces
    /// as the previous one; errors are logged, never thrown. The files are written by the
    /// engine's file writer, in the order saves were asked for; Load and Delete wait for them.
    void Save() const;
    /// Returns once every save asked for so far is on disk (or its failure logged).
    static void WaitForSaves();
    /// Deletes the save and the previous one.
    static void Delete();

    /// The compact JSON text the file holds, e.g. {"dataVersion":1,"levelIndex":12}.
    std::string ToJson() const;
    /// The whole file for this record under `salt`, scrambled with the configured key.
    std::vector<uint8_t> Encode(int32_t salt) const;
    static std::vector<uint8_t> XOR(const std::vector<uint8_t>& data,
                                    const std::vector<uint8_t>& key);

    struct Decoded;
    /// Reads a whole file's bytes with the configured key, then with the built-in one.
    static Decoded Decode(std::string_view file);
    /// As Decode, trying `keys` in turn (what DecodingKeys gives, worked out beforehand).
    static Decoded DecodeWith(std::string_view file, const std::vector<std::string>& keys);
    /// The keys a file is read with: the configured one, then the built-in one.
    static std::vector<std::string> DecodingKeys();

    /// The settings key that may replace the built-in scrambling key.
    static constexpr const char* kKeySetting = "NewGame.PlayData.Key";
    static constexpr const char* kDefaultKey = "Nb7Qm2Xc9Lp4Rt6W";
    /// The files in the data folder: the save, and the save it replaced.
    static constexpr const char* kFileName = "ngplaydata";
    static constexpr const char* kPreviousFileName = "ngplaydata.previous";

private:
    static std::vector<uint8_t> Key();
    static std::filesystem::path FilePath();
    static std::filesystem::path PreviousFilePath();
};

/// What the bytes of a save file hold.
struct PlayData::Decoded {
    enum class Outcome { Record, Empty, Unreadable };
    Outcome outcome = Outcome::Empty;
    /// The record read, when there is one.
    PlayData record;
    /// Why there is no record, naming the field at fault, when the file cannot be read.
    std::string error;
};

}  // namespace NewGame
