/*
 * Checks that the terminal folds repeated lines while sinks get each one, that the minimum level
 * filters, and that a removed sink stays silent. Level and sinks are shared by the process, so
 * each test must undo what it sets.
 */
#include <gtest/gtest.h>

#include "engine/log/Log.h"

using engine::Log;

TEST(Log, TerminalFoldsALineSaidAgainAndAgainButSinksHearEveryOne) {
    testing::internal::CaptureStderr();
    for (int i = 0; i < 4; ++i) Log::info("Playing cam anim");
    // A different line is what brings out the pending count: four equal lines print once, then "3
    // more times".
    Log::warning("done");
    std::string out = testing::internal::GetCapturedStderr();
    // An earlier test's folded count may be flushed first; what this test said comes last.
    const std::string said =
        "[info] Playing cam anim\n[info] (the line above 3 more times)\n[warning] done\n";
    // Must stop the test here, since the unsigned subtraction below would wrap on shorter output
    // and substr would throw.
    ASSERT_GE(out.size(), said.size()) << out;
    EXPECT_EQ(out.substr(out.size() - said.size()), said);

    engine::LogCapture capture;
    for (int i = 0; i < 4; ++i) Log::info("Playing cam anim");
    EXPECT_EQ(capture.count(engine::LogLevel::Info, "Playing cam anim"), 4);
}

TEST(Log, LinesBelowTheMinimumLevelNeverReachASink) {
    struct Case {
        engine::LogLevel minimum;
        int info, warning, error;
    };
    for (Case c : {Case{engine::LogLevel::Info, 1, 1, 1}, Case{engine::LogLevel::Warning, 0, 1, 1},
                   Case{engine::LogLevel::Error, 0, 0, 1}}) {
        engine::LogCapture capture;
        Log::setMinimumLevel(c.minimum);
        Log::info("i");
        Log::warning("w");
        Log::error("e");
        EXPECT_EQ(Log::enabled(engine::LogLevel::Info), c.info == 1);
        // Put back before the next round and later tests, which expect info lines to pass.
        Log::setMinimumLevel(engine::LogLevel::Info);
        EXPECT_EQ(capture.count(engine::LogLevel::Info, "i"), c.info) << int(c.minimum);
        EXPECT_EQ(capture.count(engine::LogLevel::Warning, "w"), c.warning) << int(c.minimum);
        EXPECT_EQ(capture.count(engine::LogLevel::Error, "e"), c.error) << int(c.minimum);
    }
}

TEST(Log, ASinkRemovedWhileAnotherWritesIsNotCalledAgain) {
    int calls = 0;
    // The lambda holds a reference to a local, so the sink has to be removed before the test
    // returns.
    int id = Log::addSink([&](engine::LogLevel, std::string_view) { ++calls; });
    Log::info("one");
    Log::removeSink(id);
    Log::info("two");
    EXPECT_EQ(calls, 1);
}
