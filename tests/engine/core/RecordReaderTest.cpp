/*
 * Reads small JSON texts into one struct through a chain of reader calls joined with &&, so the
 * first call that refuses ends the read and its message is the one reported. One good text shows
 * values arriving while an absent field keeps its default. A table of bad texts then pins the
 * exact wording of each refusal, with the file label and, for a bad value, the field name in it.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/core/RecordReader.h"

namespace {

struct Tone {
    double gain = 1;
    int voices = 1;
    std::array<double, 2> pitch{100, 200};
    std::string wave = "sine";
    bool onset = false;
};

bool read(const char* text, Tone& t, std::string& error) {
    const auto j = nlohmann::json::parse(text);
    engine::RecordReader r(j, "tone.json", error);
    // The order of this chain decides which error wins: for voices 0 with gain 5 the gain message
    // comes out, because gain is read before voices. Only voices must be present.
    return r.object({"gain", "voices", "pitch", "wave", "onset"}) && r.field("gain", t.gain, {0, 4}) &&
           r.required("voices", t.voices, {1}) && r.field("pitch", t.pitch) &&
           r.choice("wave", t.wave, {{"sine", "sine"}, {"saw", "saw"}}) && r.field("onset", t.onset);
}

TEST(RecordReader, ReadsThroughTheFieldCodecsAndNamesThePlaceOfTheFirstError) {
    Tone t;
    std::string error;
    ASSERT_TRUE(read(R"({"voices": 3, "pitch": [50, 60], "wave": "saw"})", t, error)) << error;
    EXPECT_EQ(t.voices, 3);
    EXPECT_EQ(t.pitch[1], 60);
    EXPECT_EQ(t.wave, "saw");
    EXPECT_EQ(t.gain, 1) << "an absent field keeps its value";

    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {R"([1])", "tone.json: expected an object"},
        {R"({"voices": 1, "volume": 2})", "tone.json: unknown field 'volume'"},
        {R"({"gain": 1})", "tone.json: field 'voices': is required"},
        {R"({"voices": "two"})", "tone.json: field 'voices': expected an integer"},
        {R"({"voices": 0})", "tone.json: field 'voices': is at least 1"},
        {R"({"voices": 1, "gain": 5})", "tone.json: field 'gain': is from 0 to 4"},
        {R"({"voices": 1, "pitch": [1, 2, 3]})", "tone.json: field 'pitch': expected a list of 2"},
        {R"({"voices": 1, "wave": "square"})", "tone.json: field 'wave': is one of sine, saw"},
        {R"({"voices": 1, "onset": 1})", "tone.json: field 'onset': expected true or false"},
        {R"({"voices": 0, "gain": 5})", "tone.json: field 'gain': is from 0 to 4"},
    };
    for (const auto& c : cases) {
        // A new record for each text, so that the gain check below compares with the default.
        Tone u;
        std::string why;
        EXPECT_FALSE(read(c.text, u, why)) << c.text;
        EXPECT_EQ(why, c.error) << c.text;
        EXPECT_EQ(u.gain, 1) << "a refused field leaves the record as it was: " << c.text;
    }
}

}  // namespace
