/*
 * Checks the key and text store behind the game's settings, both directly and through the static
 * Settings calls. A store reads its file when built, keeps changes in memory and writes them with
 * Save or SaveInBackground; a change counts as unsaved until a write succeeds. Tests therefore
 * open a second store on the same file to see what really reached the disk. Faulty files and
 * failing writes are judged by the captured log and by what is left in the folder.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileFaults.h"
#include "platform/storage/FileWriter.h"
#include "platform/storage/Settings.h"
#include "platform/storage/SettingsStore.h"
#include "support/FileFaultMatrix.h"
#include "support/TempFolder.h"

using engine::DataFolder;
using engine::LogCapture;
using engine::LogLevel;
using engine::Settings;
using engine::SettingsStore;
using testing_support::ReadText;
using testing_support::TempFolder;
using testing_support::WriteText;

namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    SettingsStoreTest() { engine::Log::SetConsoleEnabled(false); }
    ~SettingsStoreTest() override { engine::Log::SetConsoleEnabled(true); }

    // The same name that Settings uses inside the data folder, so a plain store can open what
    // Settings wrote.
    std::filesystem::path file() const { return temp / "settings.json"; }

    engine::Engine engine_;
    TempFolder temp;
    LogCapture log;
};

}  // namespace

TEST_F(SettingsStoreTest, ValuesSurviveSaveAndReopen) {
    const std::pair<std::string, std::string> pairs[] = {
        {"Brisquel.Key", "{\"totalPlayTime\":1.5,\"levelIndex\":3}"},
        {"\xe3\x83\xac\xe3\x83\x99\xe3\x83\xab",
         "\xe3\x83\x9c\xe3\x83\xbc\xe3\x83\xab\xf0\x9f\x8e\xb1"},
        {"", "empty key"},
        {"escapes", "tab\tquote\"backslash\\newline\n"},
        {"empty value", ""},
    };
    {
        // Gone before the file is opened again, so the values below can come from nowhere but the
        // disk.
        SettingsStore store(file());
        for (const auto& [key, value] : pairs) store.SetString(key, value);
        ASSERT_TRUE(store.Save());
    }
    SettingsStore reopened(file());
    for (const auto& [key, value] : pairs) {
        EXPECT_TRUE(reopened.HasKey(key)) << key;
        EXPECT_EQ(reopened.GetString(key, "default"), value) << key;
    }
    EXPECT_EQ(reopened.GetString("absent", "default"), "default");
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
    EXPECT_EQ(temp.Entries(), std::vector<std::string>{"settings.json"});
}

TEST_F(SettingsStoreTest, NumbersReadBackAndTextThatIsNotANumberGivesTheFallback) {
    SettingsStore store(file());
    // The lowest int, written as a subtraction because 2147483648 alone does not fit an int.
    store.SetInt("int", -2147483647 - 1);
    store.SetFloat("float", 0.1f);
    store.SetString("words", "12 monkeys");
    EXPECT_EQ(store.GetInt("int", 7), -2147483647 - 1);
    EXPECT_EQ(store.GetFloat("float", 7), 0.1f);
    // Numbers are kept as text, here the short form that still reads back as the same float.
    EXPECT_EQ(store.GetString("float"), "0.1");
    // The whole text must be a number; the leading 12 is not taken on its own.
    EXPECT_EQ(store.GetInt("words", 7), 7);
    EXPECT_EQ(store.GetFloat("words", 7), 7.f);
    EXPECT_EQ(store.GetInt("absent", 7), 7);
}

TEST_F(SettingsStoreTest, DeletionsAreSavedToo) {
    {
        SettingsStore store(file());
        store.SetString("a", "1");
        store.SetString("b", "2");
        store.SetString("c", "3");
        // Puts all three on disk first, so the second save has to remove "b" from an existing
        // file.
        store.Save();
        store.DeleteKey("b");
        store.DeleteKey("never there");
        ASSERT_TRUE(store.Save());
    }
    {
        SettingsStore store(file());
        EXPECT_TRUE(store.HasKey("a"));
        EXPECT_FALSE(store.HasKey("b"));
        store.DeleteAll();
        ASSERT_TRUE(store.Save());
    }
    EXPECT_FALSE(SettingsStore(file()).HasKey("a"));
}

TEST_F(SettingsStoreTest, SaveWritesOnlyWhenSomethingChanged) {
    SettingsStore store(file());
    // With nothing changed, Save succeeds without creating a file.
    EXPECT_TRUE(store.Save());
    EXPECT_FALSE(std::filesystem::exists(file()));
    store.SetString("k", "v");
    EXPECT_TRUE(store.HasUnsavedChanges());
    EXPECT_TRUE(store.Save());
    EXPECT_FALSE(store.HasUnsavedChanges());
    // Setting the value a key already has is not a change.
    store.SetString("k", "v");
    EXPECT_FALSE(store.HasUnsavedChanges());
}

TEST_F(SettingsStoreTest, CorruptFileIsReportedKeptAsABackupAndNotOverwritten) {
    // Being valid JSON is not enough: a list is refused because settings must be an object, and so
    // is text that is not valid UTF-8.
    const std::string corruptions[] = {"{\"a\": \"1\",", "not json at all", "[\"a\", \"b\"]", "",
                                       "{\"a\": \"\xff\xfe\"}"};
    int n = 0;
    for (const std::string& bad : corruptions) {
        ++n;
        WriteText(file(), bad);
        log.Clear();
        SettingsStore store(file());
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_EQ(log.Count(LogLevel::Error, file().string()), 1) << log.Dump();

        // Backups stay in the folder from round to round while settings.json is removed, so the
        // number goes up by one with each corruption.
        const auto backup = temp / ("settings.json.corrupt-" + std::to_string(n));
        EXPECT_TRUE(log.Contains(backup.string())) << log.Dump();
        EXPECT_EQ(ReadText(backup), bad);

        // The store stays usable after a bad file, and its next save must leave the backup as it
        // was.
        store.SetString("fresh", "value");
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(ReadText(backup), bad);
        EXPECT_EQ(SettingsStore(file()).GetString("fresh"), "value");
        std::filesystem::remove(file());
    }
}

TEST_F(SettingsStoreTest, NestingBeyondTheBoundIsRefusedOnReadingWithOneClearLine) {
    auto nested = [](int depth) {
        return "{\"x\":" + std::string(static_cast<size_t>(depth), '[') +
               std::string(static_cast<size_t>(depth), ']') + ",\"y\":\"1\"}";
    };
    struct Case {
        int depth;  // of the lists under "x"; the file's object adds one level
        bool kept;
    };
    // With the object as one level, 63 lists reach exactly 64 and pass, while 64 lists make 65 and
    // are refused.
    const Case cases[] = {{63, true}, {64, false}, {10000, false}, {100000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        WriteText(file(), nested(c.depth));
        log.Clear();
        SettingsStore store(file());
        EXPECT_EQ(store.HasKey("y"), c.kept);
        if (c.kept) {
            EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
            continue;
        }
        ASSERT_EQ(log.Count(LogLevel::Error), 1) << log.Dump();
        EXPECT_EQ(log.Count(LogLevel::Error, file().string()), 1);
        // The text before the first bracket takes 5 bytes, so the 64th list opens at offset 5 + 63
        // = 68, however deep the file goes on.
        EXPECT_EQ(log.Count(LogLevel::Error, "nested deeper than 64 levels (at byte 68)"), 1)
            << log.Dump();
        EXPECT_LT(log.entries[0].message.size(), 400u) << "the value is never formatted whole";
        // Empties the folder, backup included, and makes it again for the next round to write
        // into.
        std::filesystem::remove_all(temp.path());
        std::filesystem::create_directories(temp.path());
    }
}

TEST_F(SettingsStoreTest, HandEditedNonTextValuesAreKeptAsTheirText) {
    WriteText(file(), R"({"count": 5, "flag": true, "name": "x"})");
    SettingsStore store(file());
    // The bare number is kept as the text "5", which then reads back as an int.
    EXPECT_EQ(store.GetInt("count"), 5);
    EXPECT_EQ(store.GetString("flag"), "true");
    EXPECT_EQ(store.GetString("name"), "x");
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

TEST_F(SettingsStoreTest, FailedSaveIsReportedAndStaysPending) {
    std::filesystem::create_directory(file());  // a folder where the file should go
    log.Clear();
    SettingsStore store(file());
    // Opening the store on a folder may log a line of its own; clearing here leaves just the
    // save's error to count.
    log.Clear();
    store.SetString("k", "v");
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(store.HasUnsavedChanges());
    EXPECT_EQ(log.Count(LogLevel::Error, file().string()), 1) << log.Dump();
}

TEST_F(SettingsStoreTest, AFaultAtAnyStepOfASaveIsOneLineNamingTheFileAndTheOldValuesStay) {
    // Rebuilt before each fault, and shared by the three steps, so it lives outside them.
    std::unique_ptr<SettingsStore> store;
    bool saved = true;
    testing_support::ForEveryFileFault(
        [&] {
            // A separate store puts the old value on disk. The store under test then loads that
            // file, so the save itself is the one thing left to meet the fault.
            SettingsStore before(file());
            before.SetString("level", "old");
            ASSERT_TRUE(before.Save());
            store = std::make_unique<SettingsStore>(file());
            store->SetString("level", "new");
            log.Clear();
        },
        [&] { saved = store->Save(); },
        [&](const testing_support::FileFaultCase& c) {
            EXPECT_FALSE(saved);
            EXPECT_TRUE(store->HasUnsavedChanges()) << "kept for the next save";
            ASSERT_EQ(log.entries.size(), 1u) << log.Dump();
            EXPECT_EQ(log.Count(LogLevel::Error, file().string()), 1) << log.Dump();
            // Only the folder's flush comes after the new file is in place.
            const char* onDisk = c.operation == engine::FileOperation::SyncFolder ? "new" : "old";
            EXPECT_EQ(SettingsStore(file()).GetString("level"), onDisk);
            EXPECT_EQ(temp.Entries(), std::vector<std::string>{"settings.json"});
            EXPECT_TRUE(store->Save()) << "the next save tries again";
            EXPECT_EQ(SettingsStore(file()).GetString("level"), "new");
        });
}

TEST_F(SettingsStoreTest, GameSettingsLiveInTheDataFolderAndFollowItsChanges) {
    TempFolder other;
    DataFolder::SetOverride(temp.path());
    Settings::SetString("key", "first folder");
    // Closing writes the pending change; the next Settings call opens the store again.
    Settings::Close();
    EXPECT_EQ(SettingsStore(file()).GetString("key"), "first folder");

    Settings::SetString("key", "pending");
    DataFolder::SetOverride(other.path());  // the pending change goes to the folder it was made in
    // Settings now reads the new folder, where this key was never set.
    EXPECT_FALSE(Settings::HasKey("key"));
    EXPECT_EQ(SettingsStore(file()).GetString("key"), "pending");
}

TEST_F(SettingsStoreTest, ABackgroundSaveThatFailsIsLoggedAndCountsAsUnsavedUntilTheNextSave) {
    auto& faults = engine_.System<engine::FileFaults>();
    auto& writer = engine_.System<engine::FileWriter>();
    SettingsStore store(file());
    store.SetString("a", "1");
    faults.FailAt(1, engine::FileFault::DiskFull);
    // Returns before the outcome is known. The failure shows after Wait, as a logged line and as
    // changes that count as unsaved again.
    store.SaveInBackground();
    writer.Wait();
    faults.Disarm();
    EXPECT_TRUE(faults.injected);
    EXPECT_EQ(log.Count(LogLevel::Error, "Settings not saved"), 1) << log.Dump();
    EXPECT_TRUE(store.HasUnsavedChanges());
    EXPECT_FALSE(std::filesystem::exists(file()));

    // Nothing was set since the failure, yet this must write: the failed values are still pending.
    store.SaveInBackground();
    writer.Wait();
    EXPECT_FALSE(store.HasUnsavedChanges());
    EXPECT_EQ(SettingsStore(file()).GetString("a"), "1");

    // A plain save after background ones is the last word on the file.
    store.SetString("a", "2");
    // This write of "2" may still be queued when Save is called, and must not land after it and
    // undo the "3".
    store.SaveInBackground();
    store.SetString("a", "3");
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(SettingsStore(file()).GetString("a"), "3");
}
