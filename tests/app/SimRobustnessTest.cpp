// tonvia-sim on hostile input: every bad line gets one {"error"} and a non-zero exit, never a
// signal, and every line printed is valid JSON whatever bytes came in.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/data/JsonFile.h"
#include "engine/prefs/PreferenceStore.h"
#include "support/Shell.h"
#include "support/TempPath.h"

namespace {

struct SimRun {
    int exitCode;  // -1 when killed by a signal
    std::string out;
};

// Drops error output, unlike a run that merges the two streams, because checkLines demands that
// each line left is JSON. The script is written in binary so that its odd bytes arrive unchanged.
SimRun runSim(const std::string& script, const std::string& args = "") {
    std::string path = tempPath("robust_script.jsonl");
    std::ofstream(path, std::ios::binary) << script;
    std::string cmd = std::string(TONVIA_SIM_BIN) + " " + args + " --script " + path + " 2>/dev/null";
    SimRun r{0, {}};
    const ShellRun ran = runShell(cmd);
    r.out = ran.out;
    r.exitCode = ran.exitCode;
    return r;
}

// Every line parses as a JSON object; returns the last one.
nlohmann::json checkLines(const std::string& out) {
    std::istringstream in(out);
    nlohmann::json last;
    for (std::string line; std::getline(in, line);) {
        // The text must come back from validUtf8 unchanged, which is how an invalid byte in the
        // output shows up here.
        EXPECT_EQ(engine::JsonFile::validUtf8(line), line) << "not UTF-8: " << line;
        std::string error;
        EXPECT_TRUE(engine::JsonFile::parse(line, "out", last, error)) << error;
        EXPECT_TRUE(last.is_object()) << line;
    }
    // Each parse overwrites last, so the final line wins. With no output it stays a null value,
    // which contains no "error" key, and the caller's check fails without throwing.
    return last;
}

TEST(SimRobustness, EveryBadArgumentIsAnErrorAndANonZeroExit) {
    // Each use adds 50000 closing brackets, so the brackets balance and the depth is what is wrong
    // with the value.
    const std::string deep(50000, '[');
    struct Case {
        // A std::string and not a C string, because one script has a NUL in the middle and would
        // end there.
        std::string script;
        // Needs to be only a part of the message. 4294967296 is 2^32 and 1099511627776 is 2^40,
        // and both become 0 when cut to 32 bits, so these cases catch a silent narrowing. 1e300
        // fits a double but not a 32-bit float, whose largest value is about 3.4e38.
        const char* errorPart;
    } cases[] = {
        {"\xff\n", "not a JSON object"},
        {"{\"frames\": 1}\n{\"get\": \"\xc3\x28\"}\n", "not a JSON object"},
        {"{\"dance\": " + deep + std::string(50000, ']') + "}\n", "nested deeper than 256"},
        {"{\"expect\": \"Time.timeScale\", \"equals\": " + deep + std::string(50000, ']') + "}\n",
         "nested deeper than 256"},
        {std::string("{\"frames\": 1}") + '\0' + "garbage\n", "NUL"},
        {"[1, 2]\n", "not a JSON object"},
        {"{\"frames\": 4294967296}\n", "\"frames\" needs a whole number from 0"},
        {"{\"frames\": -1}\n", "\"frames\" needs"},
        {"{\"frames\": 1.5}\n", "\"frames\" needs"},
        {"{\"seconds\": 1e300}\n", "\"seconds\" needs a number of seconds"},
        {"{\"seconds\": \"2\"}\n", "\"seconds\" needs"},
        {"{\"until\": \"Time.timeScale\", \"equals\": 1, \"timeout\": \"abc\"}\n", "\"timeout\" needs"},
        {"{\"until\": \"Time.timeScale\", \"equals\": 1, \"timeout\": 1e300}\n", "\"timeout\" needs"},
        {"{\"autoplay\": \"TestShort\", \"difficulty\": \"x\"}\n",
         "\"difficulty\" needs a whole number from 0 to 2"},
        {"{\"autoplay\": \"TestShort\", \"difficulty\": 3}\n", "\"difficulty\" needs"},
        {"{\"clock\": \"+inf\"}\n", "\"clock\" needs"},
        {"{\"clock\": \"nan\"}\n", "\"clock\" needs"},
        {"{\"clock\": \"+1e308d\"}\n", "\"clock\" needs"},
        {"{\"clock\": \"+0x10s\"}\n", "\"clock\" needs"},
        {"{\"clock\": \"+400000000000d\"}\n", "\"clock\" needs"},
        {"{\"setPref\": {\"key\": \"k\", \"int\": 3000000000}}\n",
         "\"int\" needs a whole number from -2147483648"},
        {"{\"setPref\": {\"key\": \"k\", \"int\": 1.5}}\n", "\"int\" needs"},
        {"{\"setPref\": {\"key\": \"k\", \"float\": 1e300}}\n", "32-bit float"},
        {"{\"set\": \"GameManager.checkpointCount\", \"value\": 1099511627776}\n",
         "expected an integer from"},
        {"{\"set\": \"GameManager.checkpointCount\", \"value\": 1e20}\n", "expected an integer from"},
        {"{\"set\": \"/Main Camera#SceneObject.layer\", \"value\": 99}\n",
         "\"layer\" needs a whole number from 0 to 31"},
        {"{\"set\": \"/Main Camera#SceneObject.layer\", \"value\": -1}\n", "\"layer\" needs"},
        {"{\"tap\": false}\n", "\"tap\" takes true"},
        {"{\"call\": \"Utilities.GenerateKey\", \"args\": 5}\n", "\"args\" needs a list"},
    };
    for (const auto& c : cases) {
        // Shortened because the deeply nested scripts are over 100000 characters long.
        SCOPED_TRACE(c.script.substr(0, 120));
        SimRun r = runSim(c.script, "--scene TestScene");
        // Greater than 0, not just different from 0, because a run killed by a signal reports -1
        // and must fail here.
        EXPECT_GT(r.exitCode, 0) << r.out.substr(0, 400);
        nlohmann::json last = checkLines(r.out);
        // Stops the test before the lines below read a missing "error" as a string, which would
        // throw.
        ASSERT_TRUE(last.contains("error")) << r.out.substr(0, 400);
        EXPECT_NE(last["error"].get<std::string>().find(c.errorPart), std::string::npos)
            << last["error"].get<std::string>().substr(0, 400);
    }
}

TEST(SimRobustness, InRangeValuesStillWork) {
    // Uses the outermost values that must be accepted: both ends of a 32-bit integer, layer 31,
    // zero frames and a zero timeout. The integers are read back by a later command, so a clamped
    // or wrapped value fails the run. The last line's condition already holds, so even a timeout
    // of 0 must let it succeed.
    SimRun r = runSim(
        "{\"frames\": 0}\n{\"seconds\": 0.05}\n{\"clock\": \"+1.5h\"}\n{\"clock\": \"-2d\"}\n"
        "{\"setPref\": {\"key\": \"k\", \"int\": -2147483648}}\n{\"expectPref\": {\"key\": \"k\", "
        "\"equals\": -2147483648}}\n"
        "{\"set\": \"GameManager.checkpointCount\", \"value\": 2147483647}\n"
        "{\"expect\": \"GameManager.checkpointCount\", \"equals\": 2147483647}\n"
        "{\"set\": \"/Main Camera#SceneObject.layer\", \"value\": 31}\n{\"tap\": true}\n"
        "{\"until\": \"GameManager.checkpointCount\", \"equals\": 2147483647, \"timeout\": 0}\n",
        "--scene TestScene");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    checkLines(r.out);
}

TEST(SimRobustness, StoredStringsWithInvalidBytesPrintAsValidJson) {
    const std::string dir = tempPath("robust_prefs");
    // Clears what an earlier, interrupted run may have left in the folder.
    std::filesystem::remove_all(dir);
    {
        auto store = engine::PreferenceStore::open(dir);
        // The strings are read by another process, so a store that lives only in memory would make
        // the rest pointless.
        ASSERT_TRUE(store->persistent());
        // The bytes fe, ff and c0 never occur in UTF-8. One is in the key and two are in the
        // value, so both sides of the entry are tested.
        store->setString("name\xfe", std::string("bad \xff\xc0 bytes"));
    }
    SimRun r = runSim("{\"prefs\": true}\n", "--data-dir " + dir);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    nlohmann::json last = checkLines(r.out);
    ASSERT_TRUE(last.contains("prefs")) << r.out;
    // Each bad byte becomes one U+FFFD, which is ef bf bd in UTF-8, so the two in the value give
    // two of them. A missing key yields the empty default and fails the comparison.
    EXPECT_EQ(last["prefs"].value("name\xef\xbf\xbd", ""), "bad \xef\xbf\xbd\xef\xbf\xbd bytes") << r.out;
    std::filesystem::remove_all(dir);
}

}  // namespace
