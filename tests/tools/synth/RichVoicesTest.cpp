/*
 * Renders short scores made of one or two instruments and measures the samples instead of
 * comparing them with stored audio. `parseVoices` wraps instrument and note fragments in a
 * complete score, `Synthesiser::render` turns it into interleaved stereo, and `levelOf` and
 * `brightnessOf` reduce a time window to one number. Most checks compare two such numbers, so they
 * hold whatever the absolute loudness. At the fixed tempo of 120 a beat lasts 0.5 s, which links
 * the beats in the scores to the seconds in the windows. The last test covers instruments that
 * must be refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tools/synth/Score.h"
#include "tools/synth/Synthesiser.h"

namespace {

constexpr int kVoiceRate = 22050;

// The fragments are pasted into the JSON text: `instruments` and `notes` without their outer
// brackets, and `extra` ahead of the instruments, so it must be empty or end with a comma.
Score parseVoices(const std::string& instruments, const std::string& notes, const std::string& extra = "") {
    std::string error;
    auto s = Score::fromJson(nlohmann::json::parse(R"({"tempo": 120, "channels": 2, "sampleRate": 22050,
        "tail": 1, "gain": 1, )" + extra + R"("instruments": {)" +
                                                   instruments + R"(}, "notes": [)" + notes + "]}"),
                             error);
    EXPECT_TRUE(s) << error;
    return s ? *s : Score{};
}

// Level of one channel (0 left, 1 right, 2 mid, 3 side) over [from, to) seconds.
double levelOf(const std::vector<float>& lr, double from, double to, int what) {
    double acc = 0;
    // Seconds become frame indices, and frame i holds its left sample at 2i and its right one at
    // 2i + 1. The window must span at least one frame, because the sum is divided by its length.
    const std::size_t a = std::size_t(from * kVoiceRate), b = std::size_t(to * kVoiceRate);
    for (std::size_t i = a; i < b; ++i) {
        const double l = lr[2 * i], r = lr[2 * i + 1];
        const double v = what == 0 ? l : what == 1 ? r : what == 2 ? (l + r) / 2 : (l - r) / 2;
        acc += v * v;
    }
    return std::sqrt(acc / double(b - a));
}

// How much of a passage's energy is in its top end: the first difference's level over the level.
double brightnessOf(const std::vector<float>& lr, double from, double to) {
    double diff = 0, all = 0;
    // Starts one frame in, since each difference needs the sample before it. Only the left channel
    // is read.
    for (std::size_t i = std::size_t(from * kVoiceRate) + 1; i < std::size_t(to * kVoiceRate); ++i) {
        const double d = lr[2 * i] - lr[2 * (i - 1)];
        diff += d * d;
        all += double(lr[2 * i]) * lr[2 * i];
    }
    // Loudness cancels out, so a decaying note is not mistaken for a darkening one. A pure sine
    // gives 2 sin(pi f / rate): about 0.06 at 220 Hz and 0.62 at 2200 Hz. A silent window would
    // give 0 / 0.
    return std::sqrt(diff / all);
}

TEST(RichVoices, AStackSpreadsAcrossTheFieldAndFoldsToMono) {
    const std::string note = R"({"instrument": "pad", "beat": 0, "beats": 4, "note": "A3"})";
    const auto wide = Synthesiser::render(parseVoices(
        R"("pad": {"type": "synth", "wave": "saw", "gain": 0.3, "voices": 5, "detune": 25, "spread": 1})",
        note));
    const auto narrow = Synthesiser::render(parseVoices(
        R"("pad": {"type": "synth", "wave": "saw", "gain": 0.3, "voices": 5, "detune": 25, "spread": 0})",
        note));
    // The note lasts 4 beats, or 2 s, so the window from 0.2 to 1.8 s leaves out its start and its
    // end.
    EXPECT_GT(levelOf(wide, 0.2, 1.8, 3), 0.3 * levelOf(wide, 0.2, 1.8, 2))
        << "the spread stack has a side of its own";
    EXPECT_LT(levelOf(narrow, 0.2, 1.8, 3), 1e-6) << "an unspread stack sits in the middle";
    // The same stack rendered twice is the same sound, and a mono score folds its two sides.
    EXPECT_EQ(
        wide,
        Synthesiser::render(parseVoices(
            R"("pad": {"type": "synth", "wave": "saw", "gain": 0.3, "voices": 5, "detune": 25, "spread": 1})",
            note)));
    Score mono = parseVoices(
        R"("pad": {"type": "synth", "wave": "saw", "gain": 0.3, "voices": 5, "detune": 25, "spread": 1})",
        note);
    mono.channels = 1;
    const auto folded = Synthesiser::render(mono);
    double level = 0;
    // A mono render has one sample per frame, so the index is not doubled. The range runs from 0.2
    // to 1.8 s, which is the 1.6 s the sum is divided by below.
    for (std::size_t i = kVoiceRate / 5; i < std::size_t(1.8 * kVoiceRate); ++i)
        level += double(folded[i]) * folded[i];
    EXPECT_GT(std::sqrt(level / (1.6 * kVoiceRate)), 0.05);
}

TEST(RichVoices, EnvelopesOfIndexAndFilterFallFromBrightToSoft) {
    // The first 50 ms of an fm note or a swept low-pass are brighter than its held part; a static
    // low-pass stays as dark as it starts.
    const struct {
        const char* instrument;
        bool falls;
    } cases[] = {
        {R"("v": {"type": "fm", "gain": 0.3, "sustain": 1, "ratio": 2, "index": [6, 0.2], "indexDecay": 0.05})",
         true},
        {R"("v": {"type": "synth", "wave": "saw", "gain": 0.3, "sustain": 1, "cutoff": 300, "resonance": 0.5,
                  "filterEnv": 4, "filterDecay": 0.05})",
         true},
        {R"("v": {"type": "synth", "wave": "saw", "gain": 0.3, "sustain": 1, "cutoff": 300})", false},
    };
    for (const auto& c : cases) {
        const auto lr = Synthesiser::render(
            parseVoices(c.instrument, R"({"instrument": "v", "beat": 0, "beats": 2, "note": "A3"})"));
        // The late window opens 0.6 s in, twelve times the 0.05 s decay, and closes before the
        // note ends at 1 s. The early one skips the first 5 ms.
        const double early = brightnessOf(lr, 0.005, 0.05), late = brightnessOf(lr, 0.6, 0.9);
        if (c.falls)
            EXPECT_GT(early, 2 * late) << c.instrument;
        else
            EXPECT_NEAR(early, late, 0.3 * late) << c.instrument;
    }
}

TEST(RichVoices, LayeredDrumsKeepACrispAttack) {
    // Each drum is silent before its beat and at its loudest within 10 ms after it.
    const char* drums[] = {
        R"("d": {"type": "kick", "gain": 0.8, "body": 0.5, "drive": 2})",
        R"("d": {"type": "snare", "gain": 0.8, "tone": 330, "snappy": 0.4, "cutoff": 3000, "drive": 1.5})",
        R"("d": {"type": "hat", "gain": 0.8, "metal": 0.7, "cutoff": 8000})",
    };
    for (const char* d : drums) {
        const auto lr = Synthesiser::render(parseVoices(d, R"({"instrument": "d", "beat": 1})"));
        // Beat 1 falls at 0.5 s. The window stops 1 ms short of it, so that the hit itself cannot
        // leak into the silence.
        EXPECT_LT(levelOf(lr, 0.3, 0.499, 0), 1e-6) << d;
        double peakAt = 0, peak = 0;
        // Searches from the beat to 0.2 s after it. The strict comparison keeps the earliest of
        // equal peaks, which is the one to time.
        for (std::size_t i = kVoiceRate / 2; i < std::size_t(0.7 * kVoiceRate); ++i)
            if (std::fabs(lr[2 * i]) > peak) peak = std::fabs(lr[2 * i]), peakAt = double(i) / kVoiceRate;
        EXPECT_GT(peak, 0.05) << d;
        EXPECT_LT(peakAt - 0.5, 0.010) << d;
        EXPECT_GT(levelOf(lr, 0.5, 0.51, 0), 0.3 * peak) << d << ": the first 10 ms carry the hit";
    }
}

TEST(RichVoices, AccentsFollowTheirShareOfTheDynamics) {
    // Under 12 dB of dynamics, accents that follow half of it sound 6 dB down.
    auto level = [](const char* follow) {
        // `follow` is pasted inside the accents object, so it is either empty or starts with a
        // comma. The note written in the score sounds on beat 3, at 1.5 s, well outside the
        // measured window.
        Score s = parseVoices(
            R"("hit": {"type": "kick", "gain": 0.1})", R"({"instrument": "hit", "beat": 3})",
            std::string(R"("dynamics": [[0, -12]], "accents": {"instrument": "hit", "beatsFrom": "x.json")") +
                follow + "}, ");
        // The accent beats are given directly here, and beat 1 lands at 0.5 s, where the window
        // opens.
        s.addAccents({1});
        return levelOf(Synthesiser::render(s), 0.5, 0.55, 0);
    };
    // Half of -12 dB is -6 dB, measured against the same accent with no `follow`, which the
    // dynamics leave at full level.
    EXPECT_NEAR(20 * std::log10(level(R"(, "follow": 0.5)") / level("")), -6, 0.3);
}

TEST(RichVoices, PitchedVoicesDuckUnderTheirDrum) {
    // A held pad, 12 dB down at the kick on beat 2 (about 11 over its first 20 ms) and back up a
    // second later.
    const Score s = parseVoices(
        R"("pad": {"type": "synth", "wave": "sine", "gain": 0.1, "attack": 0.001, "sustain": 1},
                             "kick": {"type": "kick", "gain": 0.001})",
        R"({"instrument": "pad", "beat": 0, "beats": 8, "note": "A3"}, {"instrument": "kick", "beat": 2})",
        R"("duck": {"by": "kick", "depth": 12, "release": 0.2}, )");
    // The kick's gain of 0.001 against the pad's 0.1 keeps the drum out of the measurement, so the
    // drop in level is the pad's own.
    const auto lr = Synthesiser::render(s);
    // The kick is at 1.0 s. The pad is measured just before it, in the 4 ms after it, and again
    // from 0.5 s after it, two and a half times the 0.2 s release.
    const double before = levelOf(lr, 0.8, 0.95, 0), after = levelOf(lr, 1.0, 1.004, 0),
                 later = levelOf(lr, 1.5, 1.65, 0);
    EXPECT_NEAR(20 * std::log10(after / before), -11, 1);
    EXPECT_NEAR(later / before, 1, 0.06);
    std::string error;
    // The `by` instrument exists but is a synth, so this is refused for its type and not as an
    // unknown name.
    EXPECT_FALSE(Score::fromJson(nlohmann::json::parse(R"({"instruments": {"pad": {"type": "synth"}},
        "duck": {"by": "pad", "depth": 6}, "arrangement": [{"bars": 1}]})"),
                                 error));
    EXPECT_NE(error.find("duck: field 'by'"), std::string::npos) << error;
}

TEST(RichVoices, BrokenVoicesAreRefusedNamingTheField) {
    const struct {
        const char* instrument;
        const char* mentions;
    } cases[] = {
        {R"({"type": "synth", "voices": 0})", "field 'voices'"},
        {R"({"type": "synth", "voices": 2.5})", "field 'voices'"},
        {R"({"type": "synth", "spread": 2})", "field 'spread'"},
        {R"({"type": "synth", "morphTo": "noise"})", "field 'morphTo'"},
        {R"({"type": "fm", "index": [1]})", "field 'index'"},
        {R"({"type": "fm", "ratio": 0})", "field 'ratio'"},
        {R"({"type": "snare", "snappy": 1.5})", "field 'snappy'"},
        {R"({"type": "synth", "glide": 1})", "unknown field 'glide'"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(
            Score::fromJson(nlohmann::json::parse(std::string(R"({"instruments": {"x": )") + c.instrument +
                                                  R"(}, "arrangement": [{"bars": 1}]})"),
                            error))
            << c.instrument;
        // The message has to name the instrument as well as the field, since a score may hold many
        // instruments.
        EXPECT_NE(error.find(std::string("instrument 'x': ") + c.mentions), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(Score::fromJson(nlohmann::json::parse(R"({"instruments": {"x": {"type": "kick"}},
        "accents": {"instrument": "x", "beatsFrom": "b.json", "follow": 2}, "arrangement": [{"bars": 1}]})"),
                                 error));
    EXPECT_NE(error.find("field 'follow'"), std::string::npos) << error;
}

}  // namespace
