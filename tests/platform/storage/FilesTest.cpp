#include <gtest/gtest.h>

#include "platform/storage/Files.h"
#include "support/TempFolder.h"

using engine::AppendToFile;
using engine::FileStatus;
using engine::ReadWholeFile;
using engine::WriteFileAtomically;
using testing_support::ReadText;
using testing_support::TempFolder;
using testing_support::WriteText;

TEST(Files, WriteThenReadGivesTheSameBytes) {
    TempFolder folder;
    const std::string cases[] = {"", "plain", std::string("nul\0inside\xff\xfe", 13),
                                 "\xe3\x83\x9c\xe3\x83\xbc\xe3\x83\xab\n",
                                 std::string(100000, 'x')};
    for (const std::string& contents : cases) {
        ASSERT_TRUE(WriteFileAtomically(folder / "data.bin", contents));
        std::string read = "stale";
        ASSERT_TRUE(ReadWholeFile(folder / "data.bin", read));
        EXPECT_EQ(read, contents);
    }
}

TEST(Files, AtomicWriteReplacesTheFileAndLeavesNoTemporaryFiles) {
    TempFolder folder;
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

    status = WriteFileAtomically(folder / "missing" / "file", "contents");
    EXPECT_EQ(status.code, FileStatus::Code::Failed);
    EXPECT_NE(status.message.find("missing"), std::string::npos) << status.message;
}

TEST(Files, ReadTellsAMissingFileFromAnUnreadableOne) {
    TempFolder folder;
    std::string contents;
    EXPECT_EQ(ReadWholeFile(folder / "absent", contents).code, FileStatus::Code::NotFound);
    EXPECT_EQ(ReadWholeFile(folder.path(), contents).code, FileStatus::Code::Failed);
    EXPECT_TRUE(contents.empty());
}

TEST(Files, AppendCreatesTheFileAndAddsToTheEnd) {
    TempFolder folder;
    ASSERT_TRUE(AppendToFile(folder / "log.jsonl", "{\"a\":1}\n"));
    ASSERT_TRUE(AppendToFile(folder / "log.jsonl", "{\"b\":2}\n"));
    EXPECT_EQ(ReadText(folder / "log.jsonl"), "{\"a\":1}\n{\"b\":2}\n");
    EXPECT_FALSE(AppendToFile(folder / "missing" / "log", "x"));
}
