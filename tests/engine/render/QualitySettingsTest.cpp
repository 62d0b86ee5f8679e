/*
 * Checks how quality levels are read from JSON, looked up and refused when malformed. The shipped
 * file is compared with a table here and then with the defaults built into the code, so a change
 * to one of the three has to be made in the others. Bad input is parsed from strings, with
 * LogCapture collecting the messages, because a refusal shows as an empty result plus one logged
 * error.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/log/Log.h"
#include "engine/render/QualitySettings.h"

namespace engine {
namespace {

const std::string kShipped = std::string(TONVIA_CONTENT_DIR) + "/quality.json";

struct LevelCase {
    const char* name;
    bool shadows, bloom, fxaa;
};

// Post-processing on from High, FXAA only at Ultra; shadows come with the high levels.
const LevelCase kTable[] = {
    {"Low", false, false, false},
    {"Medium", false, false, false},
    {"High", true, true, false},
    {"Ultra", true, true, true},
};

TEST(QualitySettings, ShippedFileHasTheFourLevelsInOrder) {
    LogCapture log;
    auto q = QualitySettings::load(kShipped);
    // On failure the first logged message is printed, as it names what is wrong with the file.
    ASSERT_TRUE(q) << (log.lines().empty() ? "" : log.lines()[0].msg);
    ASSERT_EQ(q->levels().size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const LevelCase& c = kTable[i];
        SCOPED_TRACE(c.name);
        const QualityLevel& l = q->level(i);
        EXPECT_EQ(l.name, c.name);
        EXPECT_EQ(l.shadows, c.shadows);
        EXPECT_EQ(l.bloom, c.bloom);
        EXPECT_EQ(l.fxaa, c.fxaa);
        // The map size matters only where shadows are on, so other levels are not held to a
        // minimum.
        if (l.shadows) {
            EXPECT_GE(l.shadowResolution, 512);
        }
        EXPECT_EQ(q->indexOf(c.name), i);
    }
    // A file that loads must do so without a single log line.
    EXPECT_TRUE(log.lines().empty());
}

// Goes beyond the table above: resolution, distance and bloom values must agree as well, so that
// falling back to the defaults changes nothing on screen.
TEST(QualitySettings, BuiltInDefaultsMatchTheShippedFile) {
    auto file = QualitySettings::load(kShipped);
    ASSERT_TRUE(file);
    QualitySettings d = QualitySettings::defaults();
    for (int i = 0; i < 4; ++i) {
        const QualityLevel &a = file->level(i), &b = d.level(i);
        SCOPED_TRACE(a.name);
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.shadows, b.shadows);
        EXPECT_EQ(a.shadowResolution, b.shadowResolution);
        EXPECT_FLOAT_EQ(a.shadowDistance, b.shadowDistance);
        EXPECT_EQ(a.bloom, b.bloom);
        EXPECT_FLOAT_EQ(a.bloomThreshold, b.bloomThreshold);
        EXPECT_FLOAT_EQ(a.bloomIntensity, b.bloomIntensity);
        EXPECT_EQ(a.fxaa, b.fxaa);
    }
}

// Lookup by index clamps to the ends, -3 to level 0 and 4 to level 3, while lookup by name is
// exact and case sensitive and reports a miss as -1.
TEST(QualitySettings, OutOfRangeIndicesClampAndUnknownNamesAreMinusOne) {
    QualitySettings q = QualitySettings::defaults();
    EXPECT_EQ(q.level(-3).name, "Low");
    EXPECT_EQ(q.level(4).name, "Ultra");
    EXPECT_EQ(q.level(99).name, "Ultra");
    EXPECT_EQ(q.indexOf("low"), -1);
    EXPECT_EQ(q.indexOf(""), -1);
}

// Wraps one level in an otherwise valid file. It lands in third place, which is why the messages
// expected below speak of levels[2].
std::string levels(const std::string& third) {
    return R"({"levels": [{"name": "Low"}, {"name": "Medium"}, )" + third + R"(, {"name": "Ultra"}]})";
}

struct BadCase {
    const char* why;
    std::string json;
    const char* mentions;  // the message names the place of the fault
};

// One bad field refuses the whole file; no level is kept. The single error must name both the file
// and the place, and a wrong type is an error rather than something to convert.
TEST(QualitySettings, MalformedFilesAreRefusedWholeWithOneMessage) {
    const BadCase cases[] = {
        {"not JSON", "{levels: [", "not valid JSON"},
        {"not an object", "[1, 2]", "top level"},
        {"unknown top-level field", R"({"levels": [], "extra": 1})", "extra"},
        {"levels missing", "{}", "levels"},
        {"three levels", R"({"levels": [{"name": "Low"}, {"name": "Medium"}, {"name": "High"}]})", "four"},
        {"out of order",
         R"({"levels": [{"name": "Low"}, {"name": "High"}, {"name": "Medium"}, {"name": "Ultra"}]})",
         "levels[1].name"},
        {"unknown level field", levels(R"({"name": "High", "mipmaps": 2})"), "levels[2].mipmaps"},
        {"string for a switch", levels(R"({"name": "High", "bloom": "yes"})"), "levels[2].bloom"},
        {"fraction for a resolution", levels(R"({"name": "High", "shadowResolution": 10.5})"),
         "levels[2].shadowResolution"},
        {"negative distance", levels(R"({"name": "High", "shadowDistance": -1})"),
         "levels[2].shadowDistance"},
        {"shadows without a map", levels(R"({"name": "High", "shadows": true, "shadowResolution": 0})"),
         "levels[2].shadowResolution"},
        {"level not an object", levels("3"), "levels[2]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // A fresh capture for each case keeps the count to the messages of this one parse.
        LogCapture log;
        EXPECT_FALSE(QualitySettings::parse(c.json, "quality.json"));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
        EXPECT_NE(log.lines()[0].msg.find("quality.json"), std::string::npos) << log.lines()[0].msg;
        EXPECT_NE(log.lines()[0].msg.find(c.mentions), std::string::npos) << log.lines()[0].msg;
    }
}

TEST(QualitySettings, MissingFileIsReportedOnce) {
    LogCapture log;
    EXPECT_FALSE(QualitySettings::load("/no/such/dir/quality.json"));
    EXPECT_EQ(log.lines().size(), 1u);
}

// A field left out takes the plain field default, not the value of the built-in level of that
// name: High without shadows and Ultra without fxaa both stay off here, though the built-in ones
// have them on.
TEST(QualitySettings, OmittedFieldsKeepTheirDefaults) {
    auto q = QualitySettings::parse(levels(R"({"name": "High", "bloom": true})"), "q.json");
    ASSERT_TRUE(q);
    EXPECT_TRUE(q->level(2).bloom);
    EXPECT_FALSE(q->level(2).shadows);
    EXPECT_FALSE(q->level(3).fxaa);
}

}  // namespace
}  // namespace engine
