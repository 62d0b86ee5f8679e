/*
 * Checks how a JSON score becomes a flat list of notes and which mistakes the parser refuses. The
 * parsing tests start from the small valid score that base() builds. The refusal test changes one
 * value in a fresh copy for each case, so an error can only come from that change.
 */
#include <gtest/gtest.h>

#include "tools/synth/Score.h"

namespace {

using json = nlohmann::json;

TEST(Score, NoteNames) {
    struct Case {
        const char* name;
        double hz;  // 0: refused
    } cases[] = {
        {"A4", 440}, {"A0", 27.5}, {"C4", 261.6256}, {"Bb1", 58.2705}, {"F#3", 184.9972}, {"E6", 1318.5102},
        {"a4", 440}, {"H4", 0},    {"A", 0},         {"C#", 0},        {"Cx4", 0},        {"A4.5", 0},
    };
    for (const Case& c : cases) {
        auto f = Score::noteFrequency(c.name);
        if (c.hz == 0) {
            EXPECT_FALSE(f) << c.name;
        } else {
            ASSERT_TRUE(f) << c.name;
            // The expected values are rounded to four decimals, so the tolerance has to be wider
            // than that rounding.
            EXPECT_NEAR(*f, c.hz, 1e-3) << c.name;
        }
    }
}

json base() {
    return json::parse(R"({
        "tempo": 120, "beatsPerBar": 4, "stepsPerBeat": 2, "tail": 0.5,
        "instruments": {"kick": {"type": "kick"}, "bass": {"type": "tone", "wave": "saw"}},
        "patterns": {"p": {"bars": 1, "kick": "x.x. o...", "bass": "C2 - - . G1 - . ."}},
        "arrangement": [{"bars": 3, "play": ["p"]}]})");
}

TEST(Score, PatternsRepeatThroughTheirSection) {
    json j = base();
    std::string error;
    auto s = Score::fromJson(j, error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->bars, 3);
    // At tempo 120 a beat lasts 0.5 s: 3 bars of 4 beats take 6 s, and the tail brings it to 6.5
    // s.
    EXPECT_DOUBLE_EQ(s->lengthSeconds(), 3 * 4 * 0.5 + 0.5);
    int kicks = 0, soft = 0;
    for (const auto& n : s->notes) {
        if (n.instrument != "kick") continue;
        ++kicks;
        soft += n.velocity < 1;
    }
    // The kick track has two 'x' and one 'o' in each bar, so three bars give 9 hits, 3 of them
    // below full velocity.
    EXPECT_EQ(kicks, 9);
    EXPECT_EQ(soft, 3);
    // "C2 - -" is one note held three steps (1.5 beats), starting on each bar.
    const auto& first = s->notes.front().instrument == "bass" ? s->notes.front() : s->notes[1];
    // Kick and bass both start at beat 0, so the bass note is accepted in either of the first two
    // places.
    EXPECT_DOUBLE_EQ(first.beats, 1.5);
}

TEST(Score, RefusesTypingSlips) {
    struct Case {
        const char* what;
        const char* pointer;
        json value;
        const char* mentions;
    } cases[] = {
        {"a track one step short", "/patterns/p/kick", "x.x. o..", "7 steps"},
        {"a hold after a rest", "/patterns/p/bass", ". - C2 . G1 . . .", "holds nothing"},
        {"a drum step of another letter", "/patterns/p/kick", "x.x. y...", "'y'"},
        {"an unknown instrument", "/patterns/p/snare", "x.......", "snare"},
        {"an unknown pattern", "/arrangement/0/play/0", "q", "q"},
        {"a bad note", "/patterns/p/bass", "C2 - - . Q1 . . .", "Q1"},
        {"an unknown wave", "/instruments/bass/wave", "noise", "wave"},
    };
    for (const Case& c : cases) {
        json j = base();
        // Assigning through the pointer replaces an existing value, or adds the key where there is
        // none, as with the snare track.
        j[json::json_pointer(c.pointer)] = c.value;
        std::string error;
        EXPECT_FALSE(Score::fromJson(j, error)) << c.what;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.what << ": " << error;
    }
}

}  // namespace
