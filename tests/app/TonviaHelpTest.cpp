/*
 * Runs the built binary through the shell and checks the exit code and the text it prints for help
 * requests and for options it must reject.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

struct Ran {
    int exitCode = -1;
    std::string out, err;
};

// popen gives one pipe, so the command runs twice: the first run yields the exit code and stdout,
// the second stderr.
Ran tonvia(const std::string& args) {
    Ran r;
    std::string cmd = "SDL_VIDEODRIVER=offscreen '" TONVIA_BIN "' " + args + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 1024> buf{};
    while (std::fgets(buf.data(), buf.size(), p)) r.out += buf.data();
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The order of the redirections matters: stderr takes the pipe first, then stdout goes to
    // /dev/null; swapped, both would be discarded.
    cmd = "SDL_VIDEODRIVER=offscreen '" TONVIA_BIN "' " + args + " 2>&1 >/dev/null";
    p = popen(cmd.c_str(), "r");
    if (!p) return r;
    while (std::fgets(buf.data(), buf.size(), p)) r.err += buf.data();
    pclose(p);
    return r;
}

TEST(TonviaOptions, HelpPrintsTheOptionsAndAnUnknownOneTheUsage) {
    for (const char* help : {"--help", "-h", "--scene Nowhere --help"}) {
        SCOPED_TRACE(help);
        Ran r = tonvia(help);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_NE(r.out.find("usage: tonvia"), std::string::npos);
        EXPECT_NE(r.out.find("--screenshot"), std::string::npos);
    }
    for (const char* bad : {"--bogus", "--frames", "--difficulty 7"}) {
        SCOPED_TRACE(bad);
        Ran r = tonvia(bad);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find("usage: tonvia"), std::string::npos);
        EXPECT_TRUE(r.out.empty());
    }
}

}  // namespace
