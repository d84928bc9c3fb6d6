/*
 * Checks whole-file reading, appending, atomic replacing and the removal of leftover temporary
 * files. An atomic write puts the contents in a temporary file beside the target and renames it
 * into place, so a failure before the rename leaves the old file untouched. The fault tests run an
 * action again and again through ForEveryFileFault, with a different operation failing each time,
 * and need a living engine because it holds the injector.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "platform/engine/Engine.h"
#include "platform/storage/FileFaults.h"
#include "platform/storage/Files.h"
#include "support/FileFaultMatrix.h"
#include "support/TempFolder.h"

using engine::AppendToFile;
using engine::FileFault;
using engine::FileOperation;
using engine::FileStatus;
using engine::ReadWholeFile;
using engine::WriteFileAtomically;
using testing_support::ReadText;
using testing_support::TempFolder;
using testing_support::WriteText;

TEST(Files, WriteThenReadGivesTheSameBytes) {
    TempFolder folder;
    // The length is given because a plain literal would stop at the inner nul. The 13 bytes are 3
    // + 1 + 6 + 2 and the literal's own closing nul.
    const std::string cases[] = {"", "plain", std::string("nul\0inside\xff\xfe", 13),
                                 "\xe3\x83\x9c\xe3\x83\xbc\xe3\x83\xab\n",
                                 std::string(100000, 'x')};
    for (const std::string& contents : cases) {
        ASSERT_TRUE(WriteFileAtomically(folder / "data.bin", contents));
        // Starts filled, so a read that added to the text instead of replacing it would show.
        std::string read = "stale";
        ASSERT_TRUE(ReadWholeFile(folder / "data.bin", read));
        EXPECT_EQ(read, contents);
    }
}

TEST(Files, AtomicWriteReplacesTheFileAndLeavesNoTemporaryFiles) {
    TempFolder folder;
    // Longer than the new text, so writing over it in place would leave a visible tail.
    WriteText(folder / "save", "old contents that are longer than the new ones");
    ASSERT_TRUE(WriteFileAtomically(folder / "save", "new"));
    EXPECT_EQ(ReadText(folder / "save"), "new");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"save"});
}

TEST(Files, FailedWriteReportsThePathKeepsTheTargetAndCleansUp) {
    TempFolder folder;
    // Renaming a file over a folder fails after the temporary file has been written.
    std::filesystem::create_directory(folder / "target");
    FileStatus status = WriteFileAtomically(folder / "target", "contents");
    EXPECT_EQ(status.code, FileStatus::Code::Failed);
    EXPECT_NE(status.message.find((folder / "target").string()), std::string::npos)
        << status.message;
    EXPECT_TRUE(std::filesystem::is_directory(folder / "target"));
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"target"});

    // The parent folder does not exist, and a write reports that instead of creating it.
    status = WriteFileAtomically(folder / "missing" / "file", "contents");
    EXPECT_EQ(status.code, FileStatus::Code::Failed);
    EXPECT_NE(status.message.find("missing"), std::string::npos) << status.message;
}

TEST(Files, ReadTellsAMissingFileFromAnUnreadableOne) {
    TempFolder folder;
    std::string contents;
    EXPECT_EQ(ReadWholeFile(folder / "absent", contents).code, FileStatus::Code::NotFound);
    // A folder exists but cannot be read as a file, so it must not pass for an absent one; callers
    // can then treat "not there yet" differently from a real failure.
    EXPECT_EQ(ReadWholeFile(folder.path(), contents).code, FileStatus::Code::Failed);
    EXPECT_TRUE(contents.empty());
}

TEST(Files, AppendCreatesTheFileAndAddsToTheEnd) {
    TempFolder folder;
    ASSERT_TRUE(AppendToFile(folder / "log.jsonl", "{\"a\":1}\n"));
    ASSERT_TRUE(AppendToFile(folder / "log.jsonl", "{\"b\":2}\n"));
    EXPECT_EQ(ReadText(folder / "log.jsonl"), "{\"a\":1}\n{\"b\":2}\n");
    // Append creates the file but not the folder it belongs in.
    EXPECT_FALSE(AppendToFile(folder / "missing" / "log", "x"));
}

TEST(Files, EveryFailingStepOfAnAtomicWriteKeepsTheOldContentsAndNamesTheFile) {
    engine::Engine engine;  // holds the fault injector
    TempFolder folder;
    const auto file = folder / "save";
    FileStatus status;
    // Collects the operations that were made to fail. Without the comparison at the end, a run
    // that injected too few faults would pass unnoticed.
    std::set<FileOperation> seen;
    // Takes three steps for each fault: prepare the file, act with the fault in place, then check
    // the outcome.
    testing_support::ForEveryFileFault(
        [&] { WriteText(file, "old"); },
        [&] { status = WriteFileAtomically(file, "new contents"); },
        [&](const testing_support::FileFaultCase& c) {
            seen.insert(c.operation);
            EXPECT_EQ(status.code, FileStatus::Code::Failed);
            EXPECT_NE(status.message.find(file.string()), std::string::npos) << status.message;
            if (c.fault == FileFault::DiskFull) {
                // The system's own words for a full disk must get through to the message.
                EXPECT_NE(status.message.find("No space left"), std::string::npos)
                    << status.message;
            }
            // Only the folder's flush comes after the new contents are in place.
            EXPECT_EQ(ReadText(file),
                      c.operation == FileOperation::SyncFolder ? "new contents" : "old");
            EXPECT_EQ(folder.Entries(), std::vector<std::string>{"save"}) << "no temporary left";
        });
    EXPECT_EQ(seen, (std::set<FileOperation>{FileOperation::Open, FileOperation::Write,
                                             FileOperation::Sync, FileOperation::Close,
                                             FileOperation::Rename, FileOperation::SyncFolder}));
}

TEST(Files, FailingReadsAndAppendsReportTheFile) {
    engine::Engine engine;
    TempFolder folder;
    const auto file = folder / "log.jsonl";
    WriteText(file, "{\"a\":1}\n");
    std::string contents;
    FileStatus status;
    // Nothing to prepare, as a read does not change the file. The append below rewrites it before
    // each round instead, and its check makes no claim about the contents left behind, since an
    // append works on the file itself.
    testing_support::ForEveryFileFault(
        [&] {}, [&] { status = ReadWholeFile(file, contents); },
        [&](const testing_support::FileFaultCase&) {
            EXPECT_EQ(status.code, FileStatus::Code::Failed);
            EXPECT_NE(status.message.find(file.string()), std::string::npos) << status.message;
            EXPECT_TRUE(contents.empty());
        });
    testing_support::ForEveryFileFault(
        [&] { WriteText(file, "{\"a\":1}\n"); },
        [&] { status = AppendToFile(file, "{\"b\":2}\n"); },
        [&](const testing_support::FileFaultCase&) {
            EXPECT_EQ(status.code, FileStatus::Code::Failed);
            EXPECT_NE(status.message.find(file.string()), std::string::npos) << status.message;
        });
}

// A temporary name is the target's name, ".tmp-", a process number, a dash and a counter. A file
// goes only if the whole pattern fits and its writer is no longer at work.
TEST(Files, TemporaryFilesOfEndedWritersAreRemovedAndNothingElse) {
    TempFolder folder;
    pid_t ended = ::fork();
    // The child leaves through _exit so that it runs none of the test program's exit handlers.
    // Once waitpid has collected it, its number belongs to an ended process.
    if (ended == 0) ::_exit(0);
    ASSERT_GT(ended, 0);
    ::waitpid(ended, nullptr, 0);
    // The parent process is alive, so a file carrying its number may still be in use.
    const pid_t running = ::getppid();
    const std::string e = std::to_string(ended);
    const std::vector<std::string> stale = {
        "ngplaydata.tmp-" + e + "-0", "settings.json.tmp-" + e + "-12",
        // Ours, from an earlier process that had our number: none of our writes is under way.
        "ngplaydata.tmp-" + std::to_string(::getpid()) + "-3"};
    // Each name fails one condition: no temporary part, a living writer, a process number that is
    // not a number, no counter, no target name, text after the counter, a different suffix.
    const std::vector<std::string> kept = {"ngplaydata",
                                           "ngplaydata.tmp-" + std::to_string(running) + "-0",
                                           "ngplaydata.tmp-x-1",
                                           "ngplaydata.tmp-" + e,
                                           ".tmp-" + e + "-0",
                                           "ngplaydata.tmp-" + e + "-0-copy",
                                           "ngplaydata.unreadable-1"};
    for (const auto& name : stale) WriteText(folder / name, "partial");
    for (const auto& name : kept) WriteText(folder / name, "keep");
    // Fits the pattern but is a folder, so it stays.
    std::filesystem::create_directory(folder / ("folder.tmp-" + e + "-5"));

    EXPECT_EQ(engine::RemoveStaleTemporaryFiles(folder.path()), 3);
    std::vector<std::string> expected = kept;
    expected.push_back("folder.tmp-" + e + "-5");
    // Entries are compared as a sorted list.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder.Entries(), expected);
    EXPECT_EQ(engine::RemoveStaleTemporaryFiles(folder / "absent"), 0);
}
