/*
 * Checks the background writer that runs posted file work in order on its own thread. Work cannot
 * log directly: it adds lines to the FileWorkLog it is given, and these reach the real log on the
 * main thread, at a frame's end or in Wait. Wait is also what makes it right to read results that
 * the work wrote through captured references.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/storage/FileFaults.h"
#include "platform/storage/FileWriter.h"
#include "platform/storage/Files.h"
#include "support/TempFolder.h"

using engine::FileWorkLog;
using engine::FileWriter;
using engine::LogLevel;

namespace {

class FileWriterTest : public ::testing::Test {
protected:
    FileWriterTest() { engine::Log::SetConsoleEnabled(false); }
    ~FileWriterTest() override { engine::Log::SetConsoleEnabled(true); }

    engine::Engine engine_;
    // Owned by the engine, so engine_ has to be declared first.
    FileWriter& writer_ = engine_.System<FileWriter>();
    engine::LogCapture log_;
};

}  // namespace

TEST_F(FileWriterTest, WorkRunsInOrderAwayFromTheMainThreadAndWaitReturnsAfterTheLast) {
    std::vector<int> order;  // written by the writer's thread only until Wait returns
    std::atomic<bool> release{false};
    const std::thread::id main = std::this_thread::get_id();
    bool offMain = true;
    // Holds up the queue until released, so the busy check below cannot run after the work has
    // already finished.
    writer_.Post([&](FileWorkLog&) {
        while (!release) std::this_thread::yield();
        offMain = std::this_thread::get_id() != main;
        order.push_back(0);
    });
    // The index is captured by value, because the loop has moved on by the time the work runs.
    for (int i = 1; i < 50; ++i) writer_.Post([&order, i](FileWorkLog&) { order.push_back(i); });
    EXPECT_TRUE(writer_.busy()) << "posting never waits for the work";
    release = true;
    writer_.Wait();
    EXPECT_FALSE(writer_.busy());
    EXPECT_TRUE(offMain);
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], i);
}

TEST_F(FileWriterTest, WhatWorkLogsIsWrittenOnTheMainThreadAtTheEndOfAFrameOrWhenWaitedFor) {
    std::atomic<bool> ran{false};
    // The flag is set last, so seeing it means both lines were added. The test spins on it instead
    // of calling Wait, which would itself write them out.
    writer_.Post([&](FileWorkLog& log) {
        log.Add(LogLevel::Error, "first");
        log.Add(LogLevel::Warning, "second");
        ran = true;
    });
    while (!ran) std::this_thread::yield();
    EXPECT_EQ(log_.entries.size(), 0u) << "nothing is logged from the writer's thread";
    // The frame's end or a wait brings its lines.
    writer_.Wait();
    ASSERT_EQ(log_.entries.size(), 2u) << log_.Dump();
    EXPECT_EQ(log_.entries[0].level, LogLevel::Error);
    EXPECT_EQ(log_.entries[0].message, "first");
    EXPECT_EQ(log_.entries[1].message, "second");

    log_.Clear();
    writer_.Post([](FileWorkLog& log) { log.Add(LogLevel::Error, "after a frame"); });
    // There is no telling which frame comes after the work has ended, so frames are run with a
    // short pause until the line appears, at most 1000 of them.
    for (int frame = 0; frame < 1000 && log_.entries.empty(); ++frame) {
        engine_.Frame(1.f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(log_.Count(LogLevel::Error, "after a frame"), 1) << log_.Dump();
}

TEST_F(FileWriterTest, WorkAnswersToTheFaultsOfTheEngineThatPostedIt) {
    testing_support::TempFolder folder;
    auto& faults = engine_.System<engine::FileFaults>();
    // Makes the first file operation fail, which here happens on the writer's thread.
    faults.FailAt(1, engine::FileFault::DiskFull);
    engine::FileStatus status;
    writer_.Post(
        [&](FileWorkLog&) { status = engine::WriteFileAtomically(folder / "file", "text"); });
    writer_.Wait();
    EXPECT_TRUE(faults.injected);
    EXPECT_FALSE(status.ok());
    faults.Disarm();
}

TEST(FileWriterEnd, TheEngineEndsOnlyOnceEveryFileHandedInIsWritten) {
    testing_support::TempFolder folder;
    {
        // The inner scope ends the engine while work may still be queued. The folder is declared
        // outside because that work refers to it.
        engine::Engine engine;
        auto& writer = engine.System<FileWriter>();
        for (int i = 0; i < 20; ++i) {
            writer.Post([&folder, i](FileWorkLog&) {
                engine::WriteFileAtomically(folder / "file", std::to_string(i));
            });
        }
    }
    EXPECT_EQ(testing_support::ReadText(folder / "file"), "19");
    EXPECT_EQ(folder.Entries().size(), 1u) << "no temporary file left";
}
