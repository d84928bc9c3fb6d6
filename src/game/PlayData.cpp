#include "game/PlayData.h"

#include <nlohmann/json.hpp>

#include <fmt/format.h>
#include <algorithm>
#include <limits>

#include "platform/core/Log.h"
#include "platform/serialize/JsonRead.h"
#include "platform/storage/Settings.h"

namespace NewGame {

namespace {

using Json = nlohmann::json;
using Outcome = PlayData::Decoded::Outcome;

bool IsValidKey(const std::string& text) {
    if (text.size() != 16) return false;
    for (unsigned char c : text)
        if (c < 0x21 || c > 0x7e) return false;
    return true;
}

std::vector<uint8_t> Bytes(std::string_view text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::vector<uint8_t> SaltBytes(int32_t salt) {
    auto u = static_cast<uint32_t>(salt);
    return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
            static_cast<uint8_t>(u >> 24)};
}

// A value as a message may show it: primitives as written, containers by their kind only.
std::string Describe(const Json& value) {
    if (value.is_string()) return "a string";
    if (value.is_object()) return "an object";
    if (value.is_array()) return "an array";
    return value.dump();
}

// Reads `field` as a 32-bit whole number; a missing field keeps `out` as it is.
bool ReadInt32(const Json& object, const char* field, int32_t& out, std::string& error) {
    auto it = object.find(field);
    if (it == object.end()) return true;
    using Limits = std::numeric_limits<int32_t>;
    if (it->is_number_unsigned() && it->get<uint64_t>() <= uint64_t{Limits::max()}) {
        out = static_cast<int32_t>(it->get<uint64_t>());
        return true;
    }
    if (it->is_number_integer() && !it->is_number_unsigned()) {
        int64_t value = it->get<int64_t>();
        if (value >= Limits::min() && value <= Limits::max()) {
            out = static_cast<int32_t>(value);
            return true;
        }
    }
    error = fmt::format("field \"{}\" is {}, not a 32-bit whole number", field, Describe(*it));
    return false;
}

// The record in a text that holds JSON; `error` says why not otherwise.
bool ReadRecord(const std::string& text, PlayData& record, std::string& error, bool& wasJson) {
    Json json;
    std::string why;
    if (!engine::ParseJson(text, json, why)) {
        error = fmt::format("the text is {}", why);
        return false;
    }
    wasJson = true;
    if (!json.is_object()) {
        error = fmt::format("the text is {}, not a JSON object", Describe(json));
        return false;
    }
    return ReadInt32(json, "dataVersion", record.dataVersion, error) &&
           ReadInt32(json, "levelIndex", record.levelIndex, error);
}

// The key the setting names, when it is one; otherwise none.
std::string ConfiguredKey() {
    std::string text = engine::Settings::GetString(PlayData::kKeySetting, PlayData::kDefaultKey);
    return IsValidKey(text) ? text : std::string();
}

}  // namespace

std::vector<uint8_t> PlayData::Key() {
    // The key can be replaced by a setting (16 printable ASCII characters); the built-in text
    // is the default, so files written before stay readable.
    std::string text = ConfiguredKey();
    if (text.empty()) {
        engine::Log::Warning(
            "setting \"{}\" must be 16 printable ASCII characters; using the built-in key",
            kKeySetting);
        text = kDefaultKey;
    }
    return Bytes(text);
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
    std::vector<uint8_t> scrambled = XOR(Bytes(ToJson()), mixed);
    std::vector<uint8_t> file(4 + scrambled.size());
    std::copy(s.begin(), s.end(), file.begin());
    std::copy(scrambled.begin(), scrambled.end(), file.begin() + 4);
    return file;
}

std::vector<std::string> PlayData::DecodingKeys() {
    // A save written before the key setting was set or changed still reads with the other key.
    std::vector<std::string> keys = {ConfiguredKey(), kDefaultKey};
    if (keys[0].empty() || keys[0] == keys[1]) keys.erase(keys.begin());
    return keys;
}

PlayData::Decoded PlayData::Decode(std::string_view file) {
    return DecodeWith(file, DecodingKeys());
}

PlayData::Decoded PlayData::DecodeWith(std::string_view file,
                                       const std::vector<std::string>& keys) {
    Decoded result;
    if (file.size() < 4) {
        result.outcome = Outcome::Unreadable;
        result.error = fmt::format("it is {} bytes long, shorter than its salt", file.size());
        return result;
    }
    if (file.size() == 4) return result;  // an empty text holds no record
    std::vector<uint8_t> salt = Bytes(file.substr(0, 4));
    std::vector<uint8_t> scrambled = Bytes(file.substr(4));
    std::string firstError;
    for (const std::string& key : keys) {
        std::vector<uint8_t> text = XOR(scrambled, XOR(Bytes(key), salt));
        PlayData record;
        std::string error;
        bool wasJson = false;
        if (ReadRecord(std::string(text.begin(), text.end()), record, error, wasJson)) {
            result.outcome = Outcome::Record;
            result.record = record;
            return result;
        }
        // The key that unscrambled JSON is the right one: its error is the telling one.
        if (wasJson || firstError.empty()) firstError = error;
        if (wasJson) break;
    }
    result.outcome = Outcome::Unreadable;
    result.error = firstError;
    return result;
}

}  // namespace NewGame
