/*
 * Parses whole scores from JSON and checks both what the parser makes of them and how they sound.
 * Some tests read the expanded notes, onset times and dynamics gains straight from the `Score`;
 * others render it and search or average the interleaved left and right samples. Accents are added
 * to a parsed score with `addAccents`, which has to happen before rendering for them to be heard.
 * The last test feeds in broken scores and requires an error that says where the fault lies.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tools/synth/Score.h"
#include "tools/synth/Synthesiser.h"

namespace {

using json = nlohmann::json;

// Text that is not valid JSON throws in `json::parse`; only well-formed JSON with unusable content
// comes back as an empty result with `error` filled in.
std::optional<Score> parse(const std::string& text, std::string& error) {
    return Score::fromJson(json::parse(text), error);
}

// First frame at or after `from` where either channel's level passes `threshold`.
double firstSound(const std::vector<float>& lr, int rate, double from, double threshold) {
    // The bound covers the right sample too, so the last frame is read whole and a start beyond
    // the end finds nothing.
    for (std::size_t i = std::size_t(from * rate); 2 * i + 1 < lr.size(); ++i)
        if (std::fabs(lr[2 * i]) > threshold || std::fabs(lr[2 * i + 1]) > threshold) return double(i) / rate;
    // -1 lies before every onset in these scores, so a sound that never comes fails the checks
    // made on the time.
    return -1;
}

TEST(StereoScore, EveryOnsetSoundsAtItsScoreTime) {
    // A kick, a clap and a lead note, each alone in its bar, at odd places in the bar.
    std::string error;
    auto s = parse(R"({"tempo": 100, "sampleRate": 44100, "channels": 2, "tail": 1,
        "instruments": {"kick": {"type": "kick"}, "clap": {"type": "clap", "gain": 0.6},
                        "lead": {"type": "tone", "wave": "square", "onset": true, "gain": 0.4, "pan": -0.5},
                        "pad": {"type": "tone", "gain": 0.2, "attack": 0.5}},
        "notes": [{"instrument": "kick", "beat": 1.25}, {"instrument": "clap", "beat": 5.75},
                  {"instrument": "lead", "beat": 10.5, "note": "A4"}, {"instrument": "pad", "beat": 13, "note": "C4"}]})",
                   error);
    ASSERT_TRUE(s) << error;
    // At tempo 100 a beat is 0.6 s, so the kick, clap and lead are due at 0.75, 3.45 and 6.3 s.
    // The pad is left out.
    const std::vector<double> onsets = s->onsetTimes();
    ASSERT_EQ(onsets.size(), 3u) << "a slow pad is no onset";
    const auto lr = Synthesiser::render(*s);
    // `lengthSamples` counts frames, and each frame takes two floats.
    ASSERT_EQ(lr.size(), std::size_t(2 * s->lengthSamples()));
    // Starting at -1 lets the first onset, at 0.75 s, pass the spacing check in the loop.
    double previous = -1;
    for (double t : onsets) {
        // Silence until just before, sound within 5 ms after.
        EXPECT_GT(t - previous, 0.7);
        // The search opens 20 ms before the onset, so a sound that comes early is found and fails
        // the lower bound.
        const double heard = firstSound(lr, 44100, t - 0.02, 0.02);
        EXPECT_GE(heard, t - 1e-4) << "sound before the onset at " << t;
        EXPECT_LE(heard, t + 0.005) << "the onset at " << t << " s sounds at " << heard;
        previous = t;
    }
}

TEST(StereoScore, PanPlacesAVoiceAndSendsAddEchoes) {
    std::string error;
    auto s = parse(R"({"tempo": 120, "channels": 2, "sampleRate": 22050, "tail": 2,
        "delay": {"beats": 1, "feedback": 0.5},
        "instruments": {"left": {"type": "tone", "pan": -1, "gain": 0.3, "release": 0.01, "delay": 0.8}},
        "notes": [{"instrument": "left", "beat": 0, "beats": 0.25, "note": "A4"}]})",
                   error);
    ASSERT_TRUE(s) << error;
    const auto lr = Synthesiser::render(*s);
    double l = 0, r = 0;
    // A quarter of a second, which is half a beat at tempo 120. The note lasts 0.125 s, so this
    // covers the dry sound and ends before the first echo.
    const std::size_t firstHalfBeat = 22050 / 4;
    for (std::size_t i = 0; i < firstHalfBeat; ++i) l += std::fabs(lr[2 * i]), r += std::fabs(lr[2 * i + 1]);
    // The tiny addition keeps the bound above zero when the right side is exactly silent, so a
    // render with no sound at all fails too.
    EXPECT_GT(l, 100 * (r + 1e-9)) << "hard left is silent on the right";
    // The echo comes back a beat (0.5 s) later on the left, then bounces right.
    EXPECT_NEAR(firstSound(lr, 22050, 0.3, 0.01), 0.5, 0.01);
    double rightEcho = 0;
    // From 1.0 to 1.25 s, two beats after the note, where the second echo falls on the right.
    for (std::size_t i = 22050; i < 22050 + 22050 / 4; ++i) rightEcho += std::fabs(lr[2 * i + 1]);
    EXPECT_GT(rightEcho, 1.0);
}

TEST(StereoScore, SectionsTransposeAndScaleAndStepsCarryVelocity) {
    std::string error;
    // With one step per beat, `x` and `9` are full hits, `o` is 0.55 and `3` is 3/9. In the lead
    // track `@0.5` sets a velocity, `-` holds the note for another step and `.` rests.
    auto s = parse(R"({"tempo": 120, "stepsPerBeat": 1,
        "instruments": {"hit": {"type": "snare"}, "lead": {"type": "tone"}},
        "patterns": {"p": {"bars": 1, "hit": "x9o3", "lead": "A4 A4@0.5 - ."}},
        "arrangement": [{"bars": 1, "play": ["p"]}, {"name": "up", "bars": 1, "play": ["p"], "transpose": 12, "velocity": 0.5}]})",
                   error);
    ASSERT_TRUE(s) << error;
    std::vector<double> hits, leadHz, leadVel, leadLen;
    for (const auto& n : s->notes) {
        if (n.instrument == "hit")
            hits.push_back(n.velocity);
        else
            leadHz.push_back(n.frequency), leadVel.push_back(n.velocity), leadLen.push_back(n.beats);
    }
    // Four hits in each of two sections, so index 7 is the `3` of the second one, halved by that
    // section's velocity.
    ASSERT_EQ(hits.size(), 8u);
    EXPECT_DOUBLE_EQ(hits[0], 1);
    EXPECT_DOUBLE_EQ(hits[1], 1);
    EXPECT_DOUBLE_EQ(hits[2], 0.55);
    EXPECT_NEAR(hits[3], 3.0 / 9, 1e-12);
    EXPECT_NEAR(hits[7], 0.5 * 3.0 / 9, 1e-12);
    ASSERT_EQ(leadHz.size(), 4u);
    EXPECT_NEAR(leadHz[0], 440, 1e-6);
    // Index 2 is the first lead note of the second section, where 12 semitones up doubles 440 Hz.
    EXPECT_NEAR(leadHz[2], 880, 1e-6);
    EXPECT_DOUBLE_EQ(leadVel[1], 0.5);
    EXPECT_DOUBLE_EQ(leadLen[1], 2);
    // The step's own 0.5 is multiplied by the section's 0.5.
    EXPECT_DOUBLE_EQ(leadVel[3], 0.25);
}

TEST(StereoScore, DynamicsWidthCeilingAndAccentsShapeTheMix) {
    // A pad held for 8 beats, 12 dB down at its end; accents on beats 1 and 6 above the dynamics.
    std::string error;
    auto s =
        parse(R"({"tempo": 120, "channels": 2, "sampleRate": 22050, "tail": 0.5, "gain": 1, "ceiling": -6,
        "width": 2, "dynamics": [[0, 0], [8, -12]],
        "accents": {"instrument": "hit", "beatsFrom": "level.beats.json"},
        "instruments": {"pad": {"type": "tone", "wave": "sine", "gain": 0.05, "attack": 0.01, "sustain": 1, "pan": -0.5},
                        "hit": {"type": "clap", "gain": 0.8}},
        "notes": [{"instrument": "pad", "beat": 0, "beats": 8, "note": "A3"}]})",
              error);
    ASSERT_TRUE(s) << error;
    // The curve is interpolated in dB: halfway from 0 to -12 is -6 dB, a gain of about 0.5.
    EXPECT_NEAR(s->dynamicsGain(4), std::pow(10.0, -6 / 20.0), 1e-9);
    // Past its last point the curve holds its final value.
    EXPECT_NEAR(s->dynamicsGain(20), std::pow(10.0, -12 / 20.0), 1e-9);
    s->addAccents({1, 6});
    ASSERT_EQ(s->notes.size(), 3u);
    const auto lr = Synthesiser::render(*s);
    auto rms = [&](double from, double to, int ch) {
        double acc = 0;
        const std::size_t a = std::size_t(from * 22050), b = std::size_t(to * 22050);
        for (std::size_t i = a; i < b; ++i) acc += double(lr[2 * i + ch]) * lr[2 * i + ch];
        return std::sqrt(acc / double(b - a));
    };
    const double early = rms(0.1, 0.4, 0), late = rms(3.6, 3.9, 0);
    // The windows are centred on 0.25 and 3.75 s, beats 0.5 and 7.5, where the curve stands at
    // -0.75 and -11.25 dB. The true difference of -10.5 lies within the tolerance.
    EXPECT_NEAR(20 * std::log10(late / early), -12 * 3.75 / 4, 1.5) << "the pad follows the dynamics";
    float peak = 0;
    for (float v : lr) peak = std::max(peak, std::fabs(v));
    // -6 dB is a peak of about 0.501; the small margin allows for float rounding.
    EXPECT_LE(peak, std::pow(10.0, -6 / 20.0) + 1e-6) << "nothing passes the ceiling";
    // The accent on beat 6 (3 s) stands well above the quiet pad there.
    EXPECT_GT(rms(3.0, 3.03, 0), 3 * rms(2.8, 2.95, 0));
    // Width 2 doubles the side: a voice at -0.5 pan keeps more of itself on the right than at 1.
    EXPECT_GT(rms(0.1, 0.4, 0) / rms(0.1, 0.4, 1), 3.0);
}

TEST(StereoScore, BrokenScoresAreRefusedNamingThePlace) {
    // The text leaves its outer object open, and each case's `rest` adds fields and closes it.
    const std::string head =
        R"({"tempo": 120, "stepsPerBeat": 1, "instruments": {"hit": {"type": "snare"}, "lead": {"type": "tone"}}, )";
    const struct {
        const char* rest;
        const char* mentions;
    } cases[] = {
        {R"("patterns": {"p": {"bars": 1, "lead": "A4 A4@loud . ."}}, "arrangement": [{"bars": 1, "play": ["p"]}]})",
         "section 0, pattern 'p', track 'lead': step 1 'A4@loud'"},
        {R"("patterns": {"p": {"bars": 1, "hit": "x.y."}}, "arrangement": [{"bars": 1, "play": ["p"]}]})",
         "track 'hit': step 2 'y'"},
        {R"("arrangement": [{"bars": 1, "play": [], "transpose": 0.5}]})", "section 0: field 'transpose'"},
        {R"("arrangement": [{"bars": 1, "play": [], "tempo": 90}]})", "section 0: unknown field 'tempo'"},
        {R"("delay": {"beats": 1, "feedback": 1.2}, "arrangement": [{"bars": 1}]})",
         "delay: field 'feedback'"},
        {R"("reverb": {"room": 1}, "arrangement": [{"bars": 1}]})", "reverb: unknown field 'room'"},
        {R"("channels": 3, "arrangement": [{"bars": 1}]})", "'channels'"},
        {R"("dynamics": [[4, 0], [2, -6]], "arrangement": [{"bars": 1}]})", "'dynamics'"},
        {R"("accents": {"instrument": "bell", "beatsFrom": "x.json"}, "arrangement": [{"bars": 1}]})",
         "accents: unknown instrument 'bell'"},
        {R"("ceiling": 2, "arrangement": [{"bars": 1}]})", "'ceiling'"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parse(head + c.rest, error)) << c.rest;
        // Steps and sections are counted from 0 in the messages, so `A4@loud`, the second step, is
        // reported as step 1.
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
    std::string error;
    // This one needs a document of its own, because `head` already holds the instruments.
    EXPECT_FALSE(
        parse(R"({"instruments": {"x": {"type": "tone", "pan": 2}}, "arrangement": [{"bars": 1}]})", error));
    EXPECT_NE(error.find("instrument 'x': field 'pan'"), std::string::npos) << error;
}

}  // namespace
