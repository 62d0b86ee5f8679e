/*
 * Checks what the game's command line prints, and on which stream: help goes to stdout with code
 * 0, a refused argument puts the usage on stderr with code 2. tonvia() collects the two streams in
 * separate runs.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "support/Shell.h"

namespace {

struct Ran {
    int exitCode = -1;
    std::string out, err;
};

// The command runs twice, once per stream, and the exit code is that of the first run.
Ran tonvia(const std::string& args) {
    Ran r;
    std::string cmd = "SDL_VIDEODRIVER=offscreen '" TONVIA_BIN "' " + args + " 2>/dev/null";
    const ShellRun ran = runShell(cmd);
    r.out = ran.out;
    r.exitCode = ran.exitCode;
    // The order matters: stderr is joined to the pipe before stdout is thrown away. The other way
    // round both would be lost.
    cmd = "SDL_VIDEODRIVER=offscreen '" TONVIA_BIN "' " + args + " 2>&1 >/dev/null";
    r.err = runShell(cmd).out;
    return r;
}

TEST(TonviaOptions, HelpPrintsTheOptionsAndAnUnknownOneTheUsage) {
    // The last case shows that help wins over a scene name that could not be loaded.
    for (const char* help : {"--help", "-h", "--scene Nowhere --help"}) {
        SCOPED_TRACE(help);
        Ran r = tonvia(help);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_NE(r.out.find("usage: tonvia"), std::string::npos);
        EXPECT_NE(r.out.find("--screenshot"), std::string::npos);
    }
    // An unknown name, an option without its value, and a value that is refused.
    for (const char* bad : {"--bogus", "--frames", "--difficulty 7"}) {
        SCOPED_TRACE(bad);
        Ran r = tonvia(bad);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find("usage: tonvia"), std::string::npos);
        EXPECT_TRUE(r.out.empty());
    }
}

}  // namespace
