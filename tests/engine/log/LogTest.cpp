#include <gtest/gtest.h>

#include "engine/log/Log.h"

using engine::Log;

TEST(Log, TerminalFoldsALineSaidAgainAndAgainButSinksHearEveryOne) {
    testing::internal::CaptureStderr();
    for (int i = 0; i < 4; ++i) Log::info("Playing cam anim");
    Log::warning("done");
    std::string out = testing::internal::GetCapturedStderr();
    // An earlier test's folded count may be flushed first; what this test said comes last.
    const std::string said = "[info] Playing cam anim\n[info] (the line above 3 more times)\n[warning] done\n";
    ASSERT_GE(out.size(), said.size()) << out;
    EXPECT_EQ(out.substr(out.size() - said.size()), said);

    engine::LogCapture capture;
    for (int i = 0; i < 4; ++i) Log::info("Playing cam anim");
    EXPECT_EQ(capture.count(engine::LogLevel::Info, "Playing cam anim"), 4);
}
