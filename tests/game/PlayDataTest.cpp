#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "game/PlayData.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/runtime/Random.h"
#include "platform/storage/DataFolder.h"
#include "support/TempFolder.h"

using engine::LogLevel;
using NewGame::PlayData;

namespace {

class PlayDataTest : public ::testing::Test {
protected:
    engine::Engine engine_;
    PlayDataTest() {
        engine::Log::SetConsoleEnabled(false);
        engine::DataFolder::SetOverride(folder_.path());
    }
    ~PlayDataTest() override { engine::Log::SetConsoleEnabled(true); }
    std::filesystem::path File() const { return folder_ / "ngplaydata"; }
    std::vector<uint8_t> ReadFile() const {
        std::ifstream in(File(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void WriteFile(const std::vector<uint8_t>& bytes) const {
        std::ofstream out(File(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

    testing_support::TempFolder folder_;
    engine::LogCapture log_;
};

}  // namespace

TEST_F(PlayDataTest, FreshRecordIsThirtySixBytesAndUnscramblesWithSaltAndKey) {
    PlayData fresh = PlayData::Load(1);
    EXPECT_EQ(fresh.levelIndex, 0);
    EXPECT_EQ(log_.entries.size(), 0u) << "a missing file is silent";
    fresh.Save();
    std::vector<uint8_t> file = ReadFile();
    ASSERT_EQ(file.size(), 36u);
    const std::string expected = "{\"dataVersion\":1,\"levelIndex\":0}";
    const std::string key = PlayData::kDefaultKey;
    for (size_t i = 0; i < expected.size(); ++i) {
        uint8_t plain = file[4 + i] ^ static_cast<uint8_t>(key[i % 16]) ^ file[i % 4];
        EXPECT_EQ(plain, static_cast<uint8_t>(expected[i])) << "byte " << i;
    }
}

TEST_F(PlayDataTest, RoundTripsForAnySalt) {
    const int32_t salts[] = {0, 1, -1, INT32_MIN, INT32_MAX - 1, 0x12345678};
    const int32_t levels[] = {0, 12, -7, INT32_MAX};
    for (int32_t salt : salts) {
        for (int32_t level : levels) {
            PlayData d;
            d.dataVersion = 3;
            d.levelIndex = level;
            WriteFile(d.Encode(salt));
            PlayData back = PlayData::Load(1);
            EXPECT_EQ(back.levelIndex, level) << salt;
            EXPECT_EQ(back.dataVersion, 3);
        }
    }
    EXPECT_EQ(log_.entries.size(), 0u) << log_.Dump();
    engine::Random::InitState(9);
    PlayData d;
    d.levelIndex = 5;
    d.Save();
    std::vector<uint8_t> first = ReadFile();
    d.Save();
    EXPECT_NE(ReadFile(), first) << "a fresh salt every save";
    EXPECT_EQ(PlayData::Load(1).levelIndex, 5);
}

TEST_F(PlayDataTest, DamagedFilesLoadAsLevelZero) {
    PlayData saved;
    saved.levelIndex = 4;
    std::vector<uint8_t> good = saved.Encode(77);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int exceptions;
    };
    std::vector<uint8_t> flipped = good;
    flipped[4] ^= 0x01;  // '{' becomes 'z': no longer JSON
    std::vector<uint8_t> truncated(good.begin(), good.begin() + 20);
    std::vector<uint8_t> otherKey = good;
    for (size_t i = 4; i < otherKey.size(); ++i) otherKey[i] ^= static_cast<uint8_t>(i * 7 + 1);
    const Case cases[] = {
        {"empty", {}, 1},
        {"three bytes", {1, 2, 3}, 1},
        {"salt only: an empty text", {9, 9, 9, 9}, 0},
        {"flipped", flipped, 1},
        {"truncated", truncated, 1},
        {"another key", otherKey, 1},
    };
    for (const Case& c : cases) {
        log_.Clear();
        WriteFile(c.bytes);
        PlayData loaded = PlayData::Load(1);
        EXPECT_EQ(loaded.levelIndex, 0) << c.what;
        EXPECT_EQ(loaded.dataVersion, 1) << c.what;
        EXPECT_EQ(log_.Count(LogLevel::Exception), c.exceptions) << c.what << "\n" << log_.Dump();
    }
    PlayData next;
    next.levelIndex = 2;
    next.Save();
    EXPECT_EQ(PlayData::Load(1).levelIndex, 2) << "the bad file is replaced at the next save";
}

TEST_F(PlayDataTest, FlippingAByteChangesOnlyThatCharacter) {
    PlayData saved;
    saved.levelIndex = 12;
    std::vector<uint8_t> file = saved.Encode(-5);
    // "levelIndex":12 -> the '2' is the second-last character of the text.
    file[file.size() - 2] ^= '2' ^ '7';
    WriteFile(file);
    EXPECT_EQ(PlayData::Load(1).levelIndex, 17);
}
