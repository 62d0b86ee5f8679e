/*
 * Checks the translation between scene names, level numbers and text keys, and what gets logged
 * when an input is not recognised. The table tests loop over cases, capture the log around one
 * call, then compare the result and the whole list of log lines, so an extra message fails as
 * surely as a missing one. Bad input is expected to give a fallback or a shortened key together
 * with a message, except a bad difficulty, which is dropped without one.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "game/motion/Utilities.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;

const std::string UnknownLevel = "Unknown Level! Please recheck this script.";
const std::string NoType = "Type not provided! Generating Current Level Key";
const std::string BadLevel = "Error with generating key";

struct Line {
    LogLevel level;
    std::string msg;
};

// The size check must come first and be an ASSERT: it leaves this helper on a mismatch, so the
// loop never indexes past the captured lines. The calling test still goes on to its next case.
void expectLog(const LogCapture& log, const std::vector<Line>& expected) {
    ASSERT_EQ(log.lines().size(), expected.size());
    for (std::size_t n = 0; n < expected.size(); ++n) {
        EXPECT_EQ(log.lines()[n].level, expected[n].level) << expected[n].msg;
        EXPECT_EQ(log.lines()[n].msg, expected[n].msg);
    }
}

// The casts let the tables hold numbers outside the expected range, such as 9 or -1.
LevelName level(int v) { return static_cast<LevelName>(v); }
LevelDifficulty difficulty(int v) { return static_cast<LevelDifficulty>(v); }

// Matching is exact: a change of case or a trailing space makes a name unknown. Unknown names give
// Beginning, the same result as "Game4", so only the log tells the two apart.
TEST(UtilitiesKeys, ParseSceneNameToLevelName) {
    struct Case {
        std::string scene;
        LevelName expected;
        bool unknown;
    };
    const Case cases[] = {
        {"Game4", LevelName::Beginning, false}, {"Game2", LevelName::Garden, false},
        {"Dream", LevelName::Dream, false},     {"FairyTale", LevelName::FairyTale, false},
        {"Cube", LevelName::Cube, false},       {"Menu2", LevelName::Beginning, true},
        {"game4", LevelName::Beginning, true},  {"Fairytale", LevelName::Beginning, true},
        {"Cube ", LevelName::Beginning, true},  {"", LevelName::Beginning, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("scene '" + c.scene + "'");
        LogCapture log;
        EXPECT_EQ(Utilities::ParseSceneNameToLevelName(c.scene), c.expected);
        if (c.unknown)
            expectLog(log, {{LogLevel::Error, UnknownLevel}});
        else
            expectLog(log, {});
    }
    // Pins the number behind Dream, because the other tables pass levels as plain integers.
    EXPECT_EQ(static_cast<int>(Utilities::ParseSceneNameToLevelName("Dream")), 2);
}

TEST(UtilitiesKeys, ParseLevelNameToSceneName) {
    struct Case {
        int level;
        std::string expected;
        bool unknown;
    };
    const Case cases[] = {
        {0, "Game4", false}, {1, "Game2", false}, {2, "Dream", false}, {3, "FairyTale", false},
        {4, "Cube", false},  {5, "Game4", true},  {7, "Game4", true},  {-1, "Game4", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        LogCapture log;
        EXPECT_EQ(Utilities::ParseLevelNameToSceneName(level(c.level)), c.expected);
        if (c.unknown)
            expectLog(log, {{LogLevel::Error, UnknownLevel}});
        else
            expectLog(log, {});
    }
}

TEST(UtilitiesKeys, SceneNamesAndLevelNamesRoundTrip) {
    for (int v = 0; v <= 4; ++v)
        EXPECT_EQ(Utilities::ParseSceneNameToLevelName(Utilities::ParseLevelNameToSceneName(level(v))),
                  level(v));
}

// A key is a type prefix, a level code and a difficulty code joined in that order: 0, 2, 0 gives
// STRS + DRM + EASY. A part that is not recognised is left out, so -1, 5, 7 gives an empty key,
// with the type message logged before the level one.
TEST(UtilitiesKeys, GenerateKey) {
    struct Case {
        int infoType;
        int level;
        int difficulty;
        std::string expected;
        std::vector<Line> log;
    };
    const Case cases[] = {
        {0, 2, 0, "STRSDRMEASY", {}},
        {1, 4, 1, "PRCTCBENRML", {}},
        {1, 1, 1, "PRCTGDNNRML", {}},
        {0, 3, 2, "STRSFTLHARD", {}},
        {-1, 0, 2, "BEGHARD", {{LogLevel::Info, NoType}}},
        {2, 1, 1, "GDNNRML", {{LogLevel::Info, NoType}}},
        {0, 9, 2, "STRSHARD", {{LogLevel::Error, BadLevel}}},
        {1, -1, 0, "PRCTEASY", {{LogLevel::Error, BadLevel}}},
        {0, 1, 3, "STRSGDN", {}},
        {1, 0, -1, "PRCTBEG", {}},
        {-1, 5, 7, "", {{LogLevel::Info, NoType}, {LogLevel::Error, BadLevel}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("GenerateKey(" + std::to_string(c.infoType) + ", " + std::to_string(c.level) + ", " +
                     std::to_string(c.difficulty) + ")");
        LogCapture log;
        EXPECT_EQ(Utilities::GenerateKey(c.infoType, level(c.level), difficulty(c.difficulty)), c.expected);
        expectLog(log, c.log);
    }
}

// Stars, percentage and current level keys of the 15 levels must never collide.
TEST(UtilitiesKeys, EveryValidKeyIsDistinct) {
    std::set<std::string> keys;
    for (int info : {0, 1, -1})
        for (int l = 0; l <= 4; ++l)
            for (int d = 0; d <= 2; ++d) keys.insert(Utilities::GenerateKey(info, level(l), difficulty(d)));
    // 3 info types x 5 levels x 3 difficulties = 45; a collision would leave the set smaller.
    EXPECT_EQ(keys.size(), 45u);
}

}  // namespace
