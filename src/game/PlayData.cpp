#include "game/PlayData.h"

#include <nlohmann/json.hpp>

#include <fmt/format.h>
#include <algorithm>

#include "platform/core/Log.h"
#include "platform/runtime/Random.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"
#include "platform/storage/Settings.h"

namespace NewGame {

namespace {

bool IsValidKey(const std::string& text) {
    if (text.size() != 16) return false;
    for (unsigned char c : text)
        if (c < 0x21 || c > 0x7e) return false;
    return true;
}

std::vector<uint8_t> SaltBytes(int32_t salt) {
    auto u = static_cast<uint32_t>(salt);
    return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
            static_cast<uint8_t>(u >> 24)};
}

// Reads the two fields from the JSON text; keys that are not fields are ignored.
bool ReadRecord(const std::string& text, PlayData& record) {
    auto json = nlohmann::json::parse(text);  // throws on malformed text
    if (!json.is_object()) throw std::runtime_error("the progress text is not a JSON object");
    if (auto it = json.find("dataVersion"); it != json.end())
        record.dataVersion = it->get<int32_t>();
    if (auto it = json.find("levelIndex"); it != json.end()) record.levelIndex = it->get<int32_t>();
    return true;
}

}  // namespace

std::vector<uint8_t> PlayData::Key() {
    // The key can be replaced by a setting (16 printable ASCII characters); the built-in text
    // is the default, so files written before stay readable.
    std::string text = engine::Settings::GetString(kKeySetting, kDefaultKey);
    if (!IsValidKey(text)) {
        engine::Log::Warning(
            "setting \"{}\" must be 16 printable ASCII characters; using the built-in key",
            kKeySetting);
        text = kDefaultKey;
    }
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::filesystem::path PlayData::FilePath() {
    return engine::DataFolder::Path().string() + "/ngplaydata";
}

std::vector<uint8_t> PlayData::XOR(const std::vector<uint8_t>& data,
                                   const std::vector<uint8_t>& key) {
    std::vector<uint8_t> out(data.size());
    if (key.empty()) return data;
    for (size_t i = 0; i < data.size(); ++i) out[i] = data[i] ^ key[i % key.size()];
    return out;
}

std::string PlayData::ToJson() const {
    return fmt::format("{{\"dataVersion\":{},\"levelIndex\":{}}}", dataVersion, levelIndex);
}

std::vector<uint8_t> PlayData::Encode(int32_t salt) const {
    std::vector<uint8_t> s = SaltBytes(salt);
    std::vector<uint8_t> mixed = XOR(Key(), s);
    std::string text = ToJson();
    std::vector<uint8_t> scrambled = XOR(std::vector<uint8_t>(text.begin(), text.end()), mixed);
    std::vector<uint8_t> file(4 + scrambled.size());
    std::copy(s.begin(), s.end(), file.begin());
    std::copy(scrambled.begin(), scrambled.end(), file.begin() + 4);
    return file;
}

PlayData PlayData::Load(int32_t initialDataVersion) {
    PlayData fresh;
    fresh.dataVersion = initialDataVersion;
    const auto& path = FilePath();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return fresh;
    try {
        std::string bytes;
        engine::FileStatus status = engine::ReadWholeFile(path, bytes);
        if (!status) throw std::runtime_error(status.message);
        if (bytes.size() < 4)
            throw std::runtime_error(fmt::format("{} is {} bytes long, shorter than its salt",
                                                 path.string(), bytes.size()));
        std::vector<uint8_t> salt(bytes.begin(), bytes.begin() + 4);
        std::vector<uint8_t> scrambled(bytes.begin() + 4, bytes.end());
        std::vector<uint8_t> textBytes = XOR(scrambled, XOR(Key(), salt));
        std::string text(textBytes.begin(), textBytes.end());
        if (text.empty()) return fresh;  // an empty text holds no record
        PlayData record;
        ReadRecord(text, record);
        return record;
    } catch (const std::exception& e) {
        engine::Log::Exception("PlayData: {} ({})", e.what(), path.string());
    }
    return fresh;
}

void PlayData::Save() const {
    int32_t salt = engine::Random::Range(INT32_MIN, INT32_MAX);
    std::vector<uint8_t> file = Encode(salt);
    // Written atomically: a crash while saving leaves the previous progress intact.
    engine::FileStatus status = engine::WriteFileAtomically(
        FilePath(), std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
    if (!status) engine::Log::Exception("PlayData: {}", status.message);
}

void PlayData::Delete() {
    std::error_code ec;
    std::filesystem::remove(FilePath(), ec);
    if (ec)
        engine::Log::Exception("PlayData: cannot delete {}: {}", FilePath().string(), ec.message());
}

}  // namespace NewGame
