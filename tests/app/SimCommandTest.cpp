// tonvia-sim as a script runner: what a bad script gets back.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/Shell.h"
#include "support/TempPath.h"

namespace {

struct SimRun {
    int exitCode;
    std::string out;
};

// Each call overwrites the same script file, so runs must follow one another. Error output is
// merged into out, so the last line may come from either stream.
SimRun runSim(const std::string& script, const std::string& args = "") {
    std::string path = tempPath("sim_script.jsonl");
    std::ofstream(path) << script;
    std::string cmd = std::string(TONVIA_SIM_BIN) + " " + args + " --script " + path + " 2>&1";
    SimRun r{0, {}};
    const ShellRun ran = runShell(cmd);
    r.out = ran.out;
    r.exitCode = ran.exitCode;
    return r;
}

// Trailing newlines are skipped first: for "a\nb\n", end is 2 and the newline before it is at 1,
// so the result is the one character from 2, "b". For an empty string end is npos, the length
// wraps round to 0, and the result is empty.
std::string lastLine(const std::string& s) {
    auto end = s.find_last_not_of('\n');
    auto start = s.rfind('\n', end);
    return s.substr(start == std::string::npos ? 0 : start + 1,
                    end - (start == std::string::npos ? 0 : start + 1) + 1);
}

}  // namespace

TEST(SimScript, BadScriptsStopWithOneErrorLineAndANonZeroExit) {
    struct Case {
        const char* script;
        const char* args;
        const char* errorPart;
    } cases[] = {
        {"{\"frames\": 2}\nnot json\n", "", "not a JSON object"},
        {"{\"dance\": true}\n", "", "unknown command"},
        {"{\"get\": \"/Nowhere#Camera.fieldOfView\"}\n", "--scene TestScene", "no object at '/Nowhere'"},
        {"{\"get\": \"/Main Camera#Camera.zoom\"}\n", "--scene TestScene", "has no field 'zoom'"},
        {"{\"until\": \"/Chime#AudioSource.isPlaying\", \"equals\": true, \"timeout\": 0.1}\n",
         "--scene TestScene", "timeout"},
        {"{\"set\": \"/Main Camera#Camera.fieldOfView\", \"value\": \"wide\"}\n", "--scene TestScene",
         "expected a number"},
        {"{\"load\": \"NoSuchScene\"}\n", "", "NoSuchScene"},
    };
    for (const auto& c : cases) {
        // Names the script in any failure below, since the cases share the same checks.
        SCOPED_TRACE(c.script);
        SimRun r = runSim(c.script, c.args);
        EXPECT_NE(r.exitCode, 0);
        // With exceptions turned off, a line that is not JSON gives a discarded value. is_object
        // is false for it, so the test fails with the output shown and does not throw.
        auto j = nlohmann::json::parse(lastLine(r.out), nullptr, false);
        ASSERT_TRUE(j.is_object() && j.contains("error")) << r.out;
        EXPECT_NE(j["error"].template get<std::string>().find(c.errorPart), std::string::npos) << j.dump();
    }
}

TEST(SimScript, GoodScriptAnswersEachCommandOnOneLine) {
    SimRun r = runSim(
        "{\"get\": \"/Main Camera#Camera.fieldOfView\"}\n{\"call\": \"Utilities.GenerateKey\", \"args\": [1, "
        "4, 1]}\n",
        "--scene TestScene");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    // Compared as printed text, so the test also fixes the format: the whole number 50 must appear
    // as 50.0, with no spaces in the object.
    EXPECT_NE(r.out.find("{\"value\":50.0}"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("{\"result\":\"PRCTCBENRML\"}"), std::string::npos) << r.out;
}

TEST(SimScript, LogLevelDropsTheLinesBelowIt) {
    struct Case {
        const char* args;
        bool infoLines;
        const char* says;  // in the output when the arguments are refused
    };
    // The first case gives no level and expects info lines, which pins the default to info.
    for (Case c : {Case{"", true, nullptr}, Case{"--log-level info", true, nullptr},
                   Case{"--log-level warning", false, nullptr}, Case{"--log-level error", false, nullptr},
                   Case{"--log-level loud", false, "--log-level is info, warning or error"}}) {
        SimRun r = runSim("{\"autoplay\": \"TestShort\", \"difficulty\": 0}\n", c.args);
        if (c.says) {
            EXPECT_NE(r.exitCode, 0) << c.args;
            EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
            // Refused arguments mean the script's answer is not expected, so the checks below do
            // not apply.
            continue;
        }
        EXPECT_EQ(r.exitCode, 0) << c.args << "\n" << r.out;
        // Compares presence with expectation, so it fails both when info lines are missing and
        // when they should have been dropped.
        EXPECT_EQ(r.out.find("\"log\":\"info\"") != std::string::npos, c.infoLines) << c.args;
        // The autoplay answer is the program's result and not a log line, so it must come last at
        // each accepted level, even error.
        EXPECT_NE(lastLine(r.out).find("\"autoplay\":\"TestShort\""), std::string::npos) << r.out;
    }
}
