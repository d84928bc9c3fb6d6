/*
 * Tests how progress is saved and read back: a small JSON text, scrambled with a salt and a key,
 * with the previous save kept beside the current one. The fixture sends the files to a temporary
 * folder, captures the log and offers helpers that write raw bytes or save as the game does. Saves
 * are queued for a writer, so a test that looks at the files waits for it first. The tests damage
 * files, change the key or make file operations fail, then check which level loads, what is logged
 * and which files remain.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "game/PlayData.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/runtime/Random.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileFaults.h"
#include "platform/storage/Settings.h"
#include "support/FileFaultMatrix.h"
#include "support/TempFolder.h"

using engine::LogLevel;
using NewGame::PlayData;
using Outcome = PlayData::Decoded::Outcome;

namespace {

// Sixteen characters long, a length the key test relies on when it takes kOtherKey + 16 as the
// end.
constexpr const char* kOtherKey = "Zz9Yy8Xx7Ww6Vv5U";

class PlayDataTest : public ::testing::Test {
protected:
    engine::Engine engine_;
    PlayDataTest() {
        // The console setting is static and outlives the fixture, so the destructor turns it on
        // again. The tests cause many errors on purpose and read them from the capture.
        engine::Log::SetConsoleEnabled(false);
        engine::DataFolder::SetOverride(folder_.path());
    }
    ~PlayDataTest() override { engine::Log::SetConsoleEnabled(true); }
    std::filesystem::path File() const { return folder_ / PlayData::kFileName; }
    std::filesystem::path Previous() const { return folder_ / PlayData::kPreviousFileName; }
    // Unreadable saves are renamed with a number that starts at 1 and moves on when that name is
    // taken.
    std::filesystem::path Aside(int n) const {
        return folder_ / ("ngplaydata.unreadable-" + std::to_string(n));
    }
    std::vector<uint8_t> ReadFile(const std::filesystem::path& file) const {
        std::ifstream in(file, std::ios::binary);
        // A missing file gives an empty vector, the same result as an empty file, so tests check
        // for existence separately.
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::vector<uint8_t> ReadFile() const { return ReadFile(File()); }
    void WriteFile(const std::vector<uint8_t>& bytes) const { WriteFile(File(), bytes); }
    static void WriteFile(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
        // Truncating matters: shorter bytes must not leave the tail of the file that was there
        // before.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    // Saves as the game does and waits for the writer, so that the files can be read back.
    static void SaveLevel(int32_t level) {
        PlayData d;
        d.levelIndex = level;
        SaveNow(d);
    }
    // The wait is needed because Save only queues the work; without it a test could read the files
    // too early.
    static void SaveNow(const PlayData& d) {
        d.Save();
        PlayData::WaitForSaves();
    }
    // A file holding any text, scrambled as a save is.
    static std::vector<uint8_t> Scrambled(const std::string& text,
                                          const std::string& key = PlayData::kDefaultKey) {
        const std::vector<uint8_t> salt = {0x11, 0x22, 0x33, 0x44};
        // Both XOR steps repeat their second argument. The key is mixed with the four salt bytes,
        // and the text is then mixed with that result, so the same two steps also turn the file
        // back into text.
        std::vector<uint8_t> mixed = PlayData::XOR({key.begin(), key.end()}, salt);
        // The salt stands unscrambled in the first four bytes, where the reader needs it to
        // rebuild the mixed key.
        std::vector<uint8_t> file = salt;
        for (uint8_t b : PlayData::XOR({text.begin(), text.end()}, mixed)) file.push_back(b);
        return file;
    }
    static std::string Text(const std::vector<uint8_t>& bytes) {
        return {bytes.begin(), bytes.end()};
    }

    testing_support::TempFolder folder_;
    engine::LogCapture log_;
};

}  // namespace

TEST_F(PlayDataTest, FreshRecordIsThirtySixBytesAndUnscramblesWithSaltAndKey) {
    PlayData fresh = PlayData::Load(1);
    EXPECT_EQ(fresh.levelIndex, 0);
    EXPECT_EQ(log_.entries.size(), 0u) << "a missing file is silent";
    SaveNow(fresh);
    std::vector<uint8_t> file = ReadFile();
    // Four bytes of salt and 32 characters of text.
    ASSERT_EQ(file.size(), 36u);
    const std::string expected = "{\"dataVersion\":1,\"levelIndex\":0}";
    const std::string key = PlayData::kDefaultKey;
    for (size_t i = 0; i < expected.size(); ++i) {
        // Undoes the scrambling by hand, without the class's own XOR, so an error made equally in
        // writing and reading would be noticed. Text byte 5, for example, is file byte 9 mixed
        // with key byte 5 and salt byte 1.
        uint8_t plain = file[4 + i] ^ static_cast<uint8_t>(key[i % 16]) ^ file[i % 4];
        EXPECT_EQ(plain, static_cast<uint8_t>(expected[i])) << "byte " << i;
    }
}

TEST_F(PlayDataTest, RoundTripsForAnySalt) {
    const int32_t salts[] = {0, 1, -1, INT32_MIN, INT32_MAX - 1, 0x12345678};
    const int32_t levels[] = {0, 12, -7, INT32_MAX, INT32_MIN};
    for (int32_t salt : salts) {
        for (int32_t level : levels) {
            PlayData d;
            d.dataVersion = 3;
            d.levelIndex = level;
            // Encode takes the salt as an argument, which lets the test choose extreme values that
            // a random draw would hardly meet.
            WriteFile(d.Encode(salt));
            PlayData back = PlayData::Load(1);
            EXPECT_EQ(back.levelIndex, level) << salt;
            EXPECT_EQ(back.dataVersion, 3);
        }
    }
    EXPECT_EQ(log_.entries.size(), 0u) << log_.Dump();
    // A fixed seed makes both salts the same in every run, so the comparison below cannot fail by
    // a chance match.
    engine::Random::InitState(9);
    SaveLevel(5);
    std::vector<uint8_t> first = ReadFile();
    SaveLevel(5);
    EXPECT_NE(ReadFile(), first) << "a fresh salt every save";
    EXPECT_EQ(PlayData::Load(1).levelIndex, 5);
}

TEST_F(PlayDataTest, DamagedFilesAreKeptAsideAndLoadAsLevelZero) {
    PlayData saved;
    saved.levelIndex = 4;
    std::vector<uint8_t> good = saved.Encode(77);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;  // in the one line that says where the file went; none: left alone
    };
    std::vector<uint8_t> flipped = good;
    flipped[4] ^= 0x01;  // '{' becomes 'z': no longer JSON
    // Keeps the salt and the first 16 characters, which end right after the data version's value;
    // the object is never closed.
    std::vector<uint8_t> truncated(good.begin(), good.begin() + 20);
    std::vector<uint8_t> otherKey = good;
    // Leaves the salt alone and changes each later byte by a different value, from 29 at byte 4 to
    // 246 at byte 35, much as a wrong key would.
    for (size_t i = 4; i < otherKey.size(); ++i) otherKey[i] ^= static_cast<uint8_t>(i * 7 + 1);
    const Case cases[] = {
        {"empty", {}, "0 bytes long"},
        {"three bytes", {1, 2, 3}, "3 bytes long"},
        {"salt only: an empty text", {9, 9, 9, 9}, nullptr},
        {"flipped", flipped, "not JSON"},
        {"truncated", truncated, "not JSON"},
        {"another key", otherKey, "not JSON"},
        {"not an object", Scrambled("[4]"), "an array, not a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Frees number 1 again, so that each case can expect the same name.
        std::filesystem::remove(Aside(1));
        log_.Clear();
        WriteFile(c.bytes);
        PlayData loaded = PlayData::Load(1);
        EXPECT_EQ(loaded.levelIndex, 0);
        EXPECT_EQ(loaded.dataVersion, 1);
        // Only the file that holds nothing but a salt comes here. Its text is empty, which counts
        // as no progress: it loads as a new record, silently, and stays in place.
        if (!c.reason) {
            EXPECT_EQ(log_.entries.size(), 0u) << log_.Dump();
            EXPECT_FALSE(std::filesystem::exists(Aside(1)));
            continue;
        }
        ASSERT_EQ(log_.entries.size(), 1u) << log_.Dump();
        const std::string& line = log_.entries[0].message;
        EXPECT_EQ(log_.entries[0].level, LogLevel::Exception);
        EXPECT_NE(line.find(File().string()), std::string::npos) << line;
        EXPECT_NE(line.find(Aside(1).string()), std::string::npos) << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
        EXPECT_EQ(ReadFile(Aside(1)), c.bytes) << "kept as it was";
        // The file was moved and not copied, so the next load does not meet the same damage again.
        EXPECT_FALSE(std::filesystem::exists(File()));
    }
    SaveLevel(2);
    EXPECT_EQ(PlayData::Load(1).levelIndex, 2);
    EXPECT_EQ(ReadFile(Aside(1)), cases[std::size(cases) - 1].bytes) << "never written over";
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

TEST_F(PlayDataTest, OnlyThirtyTwoBitWholeNumbersAreRead) {
    struct Case {
        const char* text;
        int32_t dataVersion, levelIndex;  // when read
        const char* error;                // part of the reason, when refused
    };
    // Missing fields keep their defaults, version 1 and level 0, and unknown fields are ignored. A
    // value must be written as a whole number, so 4.0 is refused like 4.7. Numbers out of range
    // are refused and not cut down: 4294967301 is 2^32 + 5 and would turn into level 5 if only its
    // low 32 bits were kept.
    const Case cases[] = {
        {R"({"dataVersion":1,"levelIndex":2147483647})", 1, INT32_MAX, nullptr},
        {R"({"dataVersion":-2147483648,"levelIndex":-2147483648})", INT32_MIN, INT32_MIN, nullptr},
        {R"({"levelIndex":7})", 1, 7, nullptr},
        {R"({ "extra": [1, {"x": 2}], "levelIndex" : 8 })", 1, 8, nullptr},
        {R"({})", 1, 0, nullptr},
        {R"({"levelIndex":4.7})", 0, 0, R"(field "levelIndex" is 4.7, not a 32-bit whole number)"},
        {R"({"levelIndex":4.9})", 0, 0, R"(field "levelIndex" is 4.9)"},
        {R"({"levelIndex":4.0})", 0, 0, R"(field "levelIndex" is 4.0)"},
        {R"({"levelIndex":true})", 0, 0, R"(field "levelIndex" is true)"},
        {R"({"levelIndex":4294967301})", 0, 0, R"(field "levelIndex" is 4294967301)"},
        {R"({"levelIndex":2147483648})", 0, 0, R"(field "levelIndex" is 2147483648)"},
        {R"({"levelIndex":-2147483649})", 0, 0, R"(field "levelIndex" is -2147483649)"},
        {R"({"levelIndex":1e308})", 0, 0, R"(field "levelIndex" is 1e+308)"},
        {R"({"levelIndex":1e400})", 0, 0, "1e400"},
        {R"({"levelIndex":"5"})", 0, 0, R"(field "levelIndex" is a string)"},
        {R"({"levelIndex":null})", 0, 0, R"(field "levelIndex" is null)"},
        {R"({"levelIndex":[5]})", 0, 0, R"(field "levelIndex" is an array)"},
        {R"({"dataVersion":1.5,"levelIndex":3})", 0, 0, R"(field "dataVersion" is 1.5)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<uint8_t> bytes = Scrambled(c.text);
        // Decodes the bytes directly, so refused cases leave no files behind and need no clean-up
        // between rounds.
        PlayData::Decoded d = PlayData::Decode(Text(bytes));
        if (!c.error) {
            ASSERT_EQ(d.outcome, Outcome::Record) << d.error;
            EXPECT_EQ(d.record.dataVersion, c.dataVersion);
            EXPECT_EQ(d.record.levelIndex, c.levelIndex);
            continue;
        }
        EXPECT_EQ(d.outcome, Outcome::Unreadable);
        EXPECT_NE(d.error.find(c.error), std::string::npos) << d.error;
    }
    // Refused like any unreadable save: the previous one is loaded, the bad one kept aside.
    SaveLevel(3);
    // This second save makes level 3 the previous one; the level 4 file is then overwritten with
    // the refused text.
    SaveLevel(4);
    WriteFile(Scrambled(R"({"dataVersion":1,"levelIndex":4.7})"));
    log_.Clear();
    EXPECT_EQ(PlayData::Load(1).levelIndex, 3);
    EXPECT_EQ(log_.Count(LogLevel::Exception, R"(field "levelIndex" is 4.7)"), 1) << log_.Dump();
    EXPECT_EQ(log_.Count(LogLevel::Exception, File().string()), 1) << log_.Dump();
}

TEST_F(PlayDataTest, AnUnreadableSaveFallsBackToThePreviousOneWhichIsKeptAtEverySave) {
    SaveLevel(4);
    EXPECT_FALSE(std::filesystem::exists(Previous())) << "nothing to keep at the first save";
    SaveLevel(5);
    std::vector<uint8_t> five = ReadFile();
    SaveLevel(6);
    EXPECT_EQ(ReadFile(Previous()), five) << "the save replaced, byte for byte";
    EXPECT_EQ(PlayData::Decode(Text(five)).record.levelIndex, 5);

    std::vector<uint8_t> damaged = ReadFile();
    // Cuts off the last three characters, the colon, the 6 and the closing brace, so the text is
    // no longer JSON.
    damaged.resize(damaged.size() - 3);
    WriteFile(damaged);
    log_.Clear();
    PlayData loaded = PlayData::Load(1);
    EXPECT_EQ(loaded.levelIndex, 5);
    EXPECT_EQ(log_.Count(LogLevel::Exception, Aside(1).string()), 1) << log_.Dump();
    EXPECT_EQ(log_.Count(LogLevel::Warning, Previous().string()), 1) << log_.Dump();
    EXPECT_EQ(ReadFile(Aside(1)), damaged);

    // Playing on keeps the previous save until a good one replaces it.
    loaded.levelIndex = 6;
    SaveNow(loaded);
    // The damaged file had been moved aside, so this save found no current file to keep and left
    // the previous one, level 5, alone.
    EXPECT_EQ(ReadFile(Previous()), five);
    // Now a readable save of level 6 is in place, and it becomes the previous one in turn.
    SaveLevel(7);
    EXPECT_EQ(PlayData::Decode(Text(ReadFile(Previous()))).record.levelIndex, 6);

    // Both unreadable: each goes aside, and the player starts again from the first level.
    WriteFile(File(), {1, 2});
    WriteFile(Previous(), {3, 4});
    log_.Clear();
    EXPECT_EQ(PlayData::Load(1).levelIndex, 0);
    EXPECT_EQ(log_.Count(LogLevel::Exception), 2) << log_.Dump();
    // Number 1 still holds the file damaged earlier, so this one becomes number 2. The previous
    // save has a numbering of its own and starts at 1.
    EXPECT_EQ(ReadFile(Aside(2)), (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(ReadFile(folder_ / "ngplaydata.previous.unreadable-1"), (std::vector<uint8_t>{3, 4}));

    PlayData::Delete();
    EXPECT_FALSE(std::filesystem::exists(File()));
    EXPECT_FALSE(std::filesystem::exists(Previous()));
    // Both files have to go: if the previous one remained, this load would fall back to it.
    EXPECT_EQ(PlayData::Load(1).levelIndex, 0) << "a deleted save does not come back";
}

TEST_F(PlayDataTest, ChangingTheKeySettingNeverLosesTheSave) {
    // Saved under the built-in key, then the key is set: still level 5, and saved under the new
    // key.
    SaveLevel(5);
    engine::Settings::SetString(PlayData::kKeySetting, kOtherKey);
    log_.Clear();
    // The file does not fit the key that is now set, so it is read with the built-in key instead,
    // and no complaint is logged.
    PlayData loaded = PlayData::Load(1);
    EXPECT_EQ(loaded.levelIndex, 5);
    EXPECT_EQ(log_.entries.size(), 0u) << log_.Dump();
    loaded.levelIndex = 6;
    SaveNow(loaded);
    std::vector<uint8_t> file = ReadFile();
    std::vector<uint8_t> salt(file.begin(), file.begin() + 4);
    // Unscrambled here with the new key alone. Loading would not prove the change, because it also
    // accepts the built-in key.
    std::vector<uint8_t> text = PlayData::XOR({file.begin() + 4, file.end()},
                                              PlayData::XOR({kOtherKey, kOtherKey + 16}, salt));
    EXPECT_EQ(Text(text), R"({"dataVersion":1,"levelIndex":6})");
    EXPECT_EQ(PlayData::Load(1).levelIndex, 6);

    // Saved under a set key, then the setting goes back to the built-in key: the set one is
    // tried too.
    struct Case {
        const char* writtenWith;
        const char* setting;  // none: the setting is removed
    };
    const Case cases[] = {{kOtherKey, nullptr},
                          {kOtherKey, "short"},
                          {PlayData::kDefaultKey, kOtherKey},
                          {"Aa1Bb2Cc3Dd4Ee5F", "Aa1Bb2Cc3Dd4Ee5F"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.writtenWith);
        WriteFile(Scrambled(R"({"dataVersion":1,"levelIndex":9})", c.writtenWith));
        // A null setting removes the key, which differs from setting a key of the wrong length as
        // the second case does.
        if (c.setting)
            engine::Settings::SetString(PlayData::kKeySetting, c.setting);
        else
            engine::Settings::DeleteKey(PlayData::kKeySetting);
        log_.Clear();
        PlayData::Decoded d = PlayData::Decode(Text(ReadFile()));
        // A file can be read when it was written with the built-in key or with the key that is set
        // now. The last two cases meet this; the first two were written with a key that is no
        // longer set.
        bool readable = std::string(c.writtenWith) == PlayData::kDefaultKey ||
                        (c.setting && std::string(c.setting) == c.writtenWith);
        EXPECT_EQ(d.outcome, readable ? Outcome::Record : Outcome::Unreadable) << d.error;
    }
}

TEST_F(PlayDataTest, AFaultAtAnyStepOfASaveIsOneLineNamingTheFileAndAGoodSaveStillLoads) {
    const std::string folder = folder_.path().string();
    std::set<engine::FileOperation> seen;
    // The three functions are the preparation, the save that meets the fault and the check
    // afterwards. They run again for each fault, so the preparation must not depend on what the
    // round before left behind.
    int operations = testing_support::ForEveryFileFault(
        [&] {
            // Removes whatever an interrupted save left, including files set aside, before the two
            // good saves are made.
            for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
                std::filesystem::remove(entry.path());
            // After these two, level 4 is the current save and level 3 the previous one.
            SaveLevel(3);
            SaveLevel(4);
            log_.Clear();
        },
        [&] { SaveLevel(5); },
        [&](const testing_support::FileFaultCase& c) {
            seen.insert(c.operation);
            ASSERT_EQ(log_.entries.size(), 1u) << log_.Dump();
            EXPECT_NE(log_.entries[0].level, LogLevel::Info);
            // The path is matched only up to the common start of the names, since the fault may
            // hit the previous save or the current one.
            EXPECT_NE(log_.entries[0].message.find(folder + "/ngplaydata"), std::string::npos)
                << log_.entries[0].message;
            log_.Clear();
            int32_t level = PlayData::Load(1).levelIndex;
            // Which of the two depends on whether the fault came before or after the new save took
            // its place. Level 3 would mean that a good current save was lost.
            EXPECT_TRUE(level == 4 || level == 5) << level;
            // The load itself must be silent: a failed save may not leave a damaged file that has
            // to be set aside.
            EXPECT_EQ(log_.entries.size(), 0u) << log_.Dump();
            for (const std::string& name : folder_.Entries())
                EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
        });
    EXPECT_GE(operations, 12) << "the previous save and the save, each written atomically";
    // The set keeps one entry for each kind of operation, however often it failed.
    EXPECT_EQ(seen.size(), 7u) << "every kind of operation failed once";
}

TEST_F(PlayDataTest, SavesAskedForInARowLandInOrderAndALoadReadsTheLast) {
    for (int32_t level = 1; level <= 12; ++level) {
        PlayData d;
        d.levelIndex = level;
        d.Save();  // no waiting: the writer has them all queued
    }
    // Nothing waited for the writer before this, so the load itself has to let the queued saves
    // finish.
    EXPECT_EQ(PlayData::Load(1).levelIndex, 12);
    // Level 11 shows that the queued saves were written one after the other: the second to last
    // was on disk when the last replaced it.
    EXPECT_EQ(PlayData::Decode(Text(ReadFile(Previous()))).record.levelIndex, 11);
    EXPECT_EQ(log_.entries.size(), 0u) << log_.Dump();
}

TEST_F(PlayDataTest, TheEngineEndsOnlyOnceTheLastSaveIsOnDisk) {
    testing_support::TempFolder other;
    {
        // A second engine that lives only in this block. Leaving the block destroys it while saves
        // may still be queued, and its end has to wait for them.
        engine::Engine quitting;
        // Its saves go to a folder of their own, apart from the fixture's files.
        engine::DataFolder::SetOverride(other.path());
        for (int32_t level = 20; level <= 24; ++level) {
            PlayData d;
            d.levelIndex = level;
            d.Save();
        }
    }
    // Read straight from the file, because PlayData::Load would wait for the writer and hide a
    // save that came too late.
    PlayData::Decoded saved = PlayData::Decode(Text(ReadFile(other / PlayData::kFileName)));
    EXPECT_EQ(saved.record.levelIndex, 24);
    for (const std::string& name : other.Entries())
        EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
}
