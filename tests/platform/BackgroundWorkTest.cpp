// Work run beside the window: window events run while it works, and what it throws reaches the
// caller.
#include "platform/Windows.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

namespace {

TEST(BackgroundWorkTest, TimersRunWhileTheWorkWaitsForThem) {
    // The work can only end after a timer of this thread has fired: without events running
    // meanwhile it would wait until its time limit and report so.
    std::promise<void> fired;
    QTimer::singleShot(0, [&] { fired.set_value(); });
    bool sawTimer = false;
    runWhileEventsRun([&] {
        sawTimer =
            fired.get_future().wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    });
    EXPECT_TRUE(sawTimer);
}

// The window closed while a book is read: the program waits for the reading to end before
// it winds down.
TEST(BackgroundWorkTest, TheEndOfTheProgramWaitsForTheWork) {
    std::promise<void> go;
    std::atomic<bool> workDone{false};
    bool doneWhenWaited = false;
    QTimer::singleShot(0, [&] {
        go.set_value();
        waitForBackgroundWork();
        doneWhenWaited = workDone;
    });
    runWhileEventsRun([&] {
        go.get_future().wait();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        workDone = true;
    });
    EXPECT_TRUE(doneWhenWaited);
    waitForBackgroundWork(); // nothing runs: returns at once
}

TEST(BackgroundWorkTest, WhatTheWorkThrowsReachesTheCaller) {
    EXPECT_THROW(runWhileEventsRun([] { throw std::runtime_error("no memory"); }),
                 std::runtime_error);
}

} // namespace
