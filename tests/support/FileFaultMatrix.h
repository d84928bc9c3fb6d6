#pragma once

#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

#include "platform/core/EngineCore.h"
#include "platform/storage/FileFaults.h"

namespace testing_support {

/// One run of an action with one of its file operations failing.
struct FileFaultCase {
    int n = 0;
    engine::FileFault fault = engine::FileFault::IoError;
    engine::FileOperation operation = engine::FileOperation::Open;

    std::string Describe() const {
        return fmt::format("operation {} ({}) fails with {}", n, FileOperationName(operation),
                           fault == engine::FileFault::DiskFull ? "a full disk" : "an I/O error");
    }
};

/// Runs `action` once counting its file operations, then again for each of them failing in
/// turn, with an I/O error and with a full disk; `setup` runs before every run and `check`
/// after each failing one. Returns how many operations the action makes.
template <class Setup, class Action, class Check>
int ForEveryFileFault(Setup setup, Action action, Check check) {
    auto& faults = engine::EngineCore::Require("file faults").System<engine::FileFaults>();
    setup();
    faults.Count();
    action();
    const int operations = faults.operations;
    faults.Disarm();
    EXPECT_GT(operations, 0) << "the action touches no file";
    for (engine::FileFault fault : {engine::FileFault::IoError, engine::FileFault::DiskFull}) {
        for (int n = 1; n <= operations; ++n) {
            setup();
            faults.FailAt(n, fault);
            action();
            faults.Disarm();
            EXPECT_TRUE(faults.injected) << "operation " << n << " never came";
            FileFaultCase c{n, fault, faults.injectedOperation};
            SCOPED_TRACE(c.Describe());
            check(c);
        }
    }
    return operations;
}

}  // namespace testing_support
