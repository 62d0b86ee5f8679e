/*
 * Turns a parsed score into samples and passes finished samples on to a file encoder. A score of
 * one channel has its notes rendered in order into a single buffer, which is scaled by the gain
 * and bent through tanh. A score of two channels goes instrument by instrument through a scratch
 * buffer, where dynamics, ducking, pan and sends are applied, and the sum then passes the echo,
 * the room, the width, the soft clip, an optional low-pass and the ceiling. Each render seeds its
 * own noise generator from the score.
 */
#include "tools/synth/Synthesiser.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/audio/backend/SndfileCodec.h"
#include "tools/synth/Noise.h"
#include "tools/synth/Score.h"
#include "tools/synth/backend/OggVorbisWriter.h"

namespace {

bool endsWith(const std::string& s, const std::string& suffix) {
    // The size test comes first because the subtraction is unsigned and would wrap for a string
    // shorter than the suffix.
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Echo that bounces left, right, left..., each repeat a little darker.
void pingPong(const std::vector<float>& send, std::vector<float>& left, std::vector<float>& right,
              std::size_t delaySamples, double feedback) {
    // A delay of nothing would leave both lines empty, and the loop reads lineL[0] at once.
    if (delaySamples == 0) return;
    std::vector<float> lineL(delaySamples, 0.0f), lineR(delaySamples, 0.0f);
    double dampL = 0, dampR = 0;
    std::size_t at = 0;
    for (std::size_t n = 0; n < send.size(); ++n) {
        // Read before write: the slot still holds what went in delaySamples ago.
        const double outL = lineL[at], outR = lineR[at];
        // A one-pole low-pass: the state moves 45% of the way to the new sample, which dulls each
        // pass through the loop.
        dampL += 0.45 * (outL - dampL);
        dampR += 0.45 * (outR - dampR);
        // The feedback crosses over and the send enters on the left only, which makes the bounce.
        // With feedback 0.35, a lone sample of 1 comes out left at 1 after one delay, then right
        // after two at 0.35 * 0.45 = 0.1575.
        lineL[at] = float(send[n] + feedback * dampR);
        lineR[at] = float(feedback * dampL);
        left[n] += float(outL);
        right[n] += float(outR);
        if (++at == delaySamples) at = 0;
    }
}

// A small room: parallel damped combs into two all-passes per side, the right side's lines a
// little longer so the two sides differ.
void room(const std::vector<float>& send, std::vector<float>& left, std::vector<float>& right, int sampleRate,
          double size, double wet) {
    // Delay lengths in samples at 44.1 kHz, scaled below to the score's rate. At 22050 Hz the
    // first comb is 558 long on the left and (1116 + 23) / 2, cut to 569, on the right.
    static const int kCombs[4] = {1116, 1188, 1277, 1356};
    static const int kPasses[2] = {556, 441};
    constexpr int kSpread = 23;
    const double scale = sampleRate / 44100.0;
    // Stays below 1 for a size of 0..1, so the combs die away: 0.6 gives 0.868, and 1 gives 0.98.
    const double feedback = 0.7 + 0.28 * size;
    constexpr double kDamp = 0.3, kPassGain = 0.5, kInput = 0.12;
    for (int side = 0; side < 2; ++side) {
        std::vector<float>& out = side == 0 ? left : right;
        struct Line {
            std::vector<float> buf;
            std::size_t at = 0;
            double store = 0;
        };
        // Built anew for each side, so nothing from the left's tail leaks into the right's.
        Line combs[4], passes[2];
        for (int k = 0; k < 4; ++k)
            combs[k].buf.assign(std::size_t((kCombs[k] + side * kSpread) * scale), 0.0f);
        for (int k = 0; k < 2; ++k)
            passes[k].buf.assign(std::size_t((kPasses[k] + side * kSpread) * scale), 0.0f);
        for (std::size_t n = 0; n < send.size(); ++n) {
            const double in = send[n] * kInput;
            double acc = 0;
            for (Line& c : combs) {
                const double y = c.buf[c.at];
                // The low-pass sits inside the loop, so the highs fade faster than the lows, as
                // they do in a real room.
                c.store = y * (1 - kDamp) + c.store * kDamp;
                c.buf[c.at] = float(in + c.store * feedback);
                if (++c.at == c.buf.size()) c.at = 0;
                acc += y;
            }
            for (Line& a : passes) {
                const double b = a.buf[a.at];
                // Stores the input plus half the delayed value and puts out the delayed value less
                // the input, which smears the combs' echoes together without favouring a pitch.
                a.buf[a.at] = float(acc + b * kPassGain);
                acc = b - acc;
                if (++a.at == a.buf.size()) a.at = 0;
            }
            // Only the wet part is added; the dry voices are in the sides already.
            out[n] += float(acc * wet);
        }
    }
}

// Needs a buffer per instrument, unlike the mono path, because level, ducking, pan and sends
// differ from one instrument to the next.
std::vector<float> renderStereo(const Score& score) {
    const std::size_t frames = std::size_t(score.lengthSamples());
    std::vector<float> left(frames, 0.0f), right(frames, 0.0f), echo(frames, 0.0f), hall(frames, 0.0f);
    std::vector<float> voice(frames, 0.0f), voiceRight;
    Noise noise(score.seed);
    const double spb = score.secondsPerBeat();
    // The ducking's gain: down by the depth at each hit of its drum (as hard as the hit), back
    // up exponentially.
    std::vector<float> duck;
    if (!score.duckBy.empty() && score.duckDepth > 0) {
        duck.assign(frames, 1.0f);
        // Despite its name this is how far the gain drops, not where it ends: 6 dB gives 1 - 0.501
        // = 0.499, so a full hit leaves a gain of about 0.5 and a hit at velocity 0.5 leaves about
        // 0.75.
        const double floor = 1 - std::pow(10.0, -score.duckDepth / 20);
        // The factor per sample that leaves 1/e, about 37%, of the dip after duckRelease seconds.
        const double fall = std::exp(-1.0 / (score.duckRelease * score.sampleRate));
        std::vector<float> hit(frames, 0.0f);
        for (const Score::Note& n : score.notes) {
            const std::size_t at = std::size_t(std::llround(n.beat * spb * score.sampleRate));
            // A start before the top wraps to a huge index here and is dropped along with those
            // past the end. Hits on the same sample keep the hardest.
            if (n.instrument == score.duckBy && at < frames)
                hit[at] = std::max(hit[at], float(std::min(1.0, n.velocity)));
        }
        double depth = 0;
        for (std::size_t i = 0; i < frames; ++i) {
            // The larger of the two wins, so a soft hit during the recovery of a hard one never
            // lifts the gain, and close hits don't add up.
            depth = std::max(depth * fall, double(hit[i]) * floor);
            duck[i] = float(1 - depth);
        }
    }
    // Notes stay in score order so each draws the same noise as in a mono render.
    for (auto& [name, in] : score.instruments) {
        // The buffer is shared by all instruments, so the one before has to be wiped.
        std::fill(voice.begin(), voice.end(), 0.0f);
        // A spread stack has a side of its own for the right; everything else is one voice.
        const bool stereo = in.stereo();
        if (stereo) voiceRight.assign(frames, 0.0f);
        bool any = false;
        for (const Score::Note& n : score.notes) {
            if (n.instrument != name) continue;
            const long start = long(std::llround(n.beat * spb * score.sampleRate));
            in.render(voice, score.sampleRate, start, n.beats * spb, n.frequency, n.velocity, noise,
                      stereo ? &voiceRight : nullptr);
            any = true;
        }
        if (!any) continue;
        // The section's level rides on every voice (the turn accents take only their share of it),
        // before the sends, so the echo and the room follow it.
        const bool accent = name == score.accentInstrument;
        if (!score.dynamics.empty() && (!accent || score.accentFollow > 0)) {
            const double samplesPerBeat = spb * score.sampleRate;
            // The level is worked out once per 64 samples, about 3 ms at 22050 Hz, and held over
            // the block.
            for (std::size_t i = 0; i < frames; i += 64) {
                const double level = score.dynamicsGain(double(i) / samplesPerBeat);
                // A power of a linear gain is a share of its dB: at -12 dB a follow of 0.5 gives
                // -6 dB.
                const float g = float(accent ? std::pow(level, score.accentFollow) : level);
                for (std::size_t k = i; k < std::min(frames, i + 64); ++k) voice[k] *= g;
                if (stereo)
                    for (std::size_t k = i; k < std::min(frames, i + 64); ++k) voiceRight[k] *= g;
            }
        }
        if (!duck.empty() && in.pitched()) {
            for (std::size_t i = 0; i < frames; ++i) voice[i] *= duck[i];
            if (stereo)
                for (std::size_t i = 0; i < frames; ++i) voiceRight[i] *= duck[i];
        }
        // Equal power, scaled so a centred voice keeps its mono level on each side; a stereo
        // voice's pan leans its two sides.
        const double angle = (in.pan + 1) * std::numbers::pi / 4;
        // Pan 0 gives 1 on both sides; pan -1 gives 1.414 on the left and 0 on the right.
        const float gl = float(std::cos(angle) * std::sqrt(2.0)),
                    gr = float(std::sin(angle) * std::sqrt(2.0));
        const float sd = float(in.delay), sr = float(in.reverb);
        for (std::size_t i = 0; i < frames; ++i) {
            const float v = voice[i];
            const float vr = stereo ? voiceRight[i] : v;
            if (v == 0.0f && vr == 0.0f) continue;
            left[i] += v * gl;
            right[i] += vr * gr;
            // The sends are mono and taken before the pan, so an instrument's place doesn't change
            // how much echo or room it gets.
            const float m = stereo ? 0.5f * (v + vr) : v;
            echo[i] += m * sd;
            hall[i] += m * sr;
        }
    }
    // 0.75 beats at 120 bpm and 22050 Hz is 0.375 s, or 8269 samples. Echo and room join the mix
    // here so that the width and the soft clip work on them too.
    pingPong(echo, left, right, std::size_t(std::llround(score.delayBeats * spb * score.sampleRate)),
             score.delayFeedback);
    room(hall, left, right, score.sampleRate, score.reverbSize, score.reverbWet);
    std::vector<float> out(frames * 2);
    const double ceiling = std::pow(10.0, score.ceiling / 20);
    for (std::size_t i = 0; i < frames; ++i) {
        // At width 1, mid + side is the left again and mid - side the right; at 0 both sides carry
        // the mid alone.
        const double mid = 0.5 * (double(left[i]) + right[i]),
                     side = 0.5 * (double(left[i]) - right[i]) * score.width;
        out[2 * i] = float(std::tanh((mid + side) * score.gain));
        out[2 * i + 1] = float(std::tanh((mid - side) * score.gain));
    }
    if (score.masterLowpass > 0) {
        // A second-order low-pass (Butterworth), one per side.
        const double w =
            2 * std::numbers::pi * std::min(score.masterLowpass, 0.45 * score.sampleRate) / score.sampleRate;
        // The cutoff is held to 0.45 of the sample rate, 9922.5 Hz at 22050, which keeps it under
        // half the rate, where the filter's formula stops working.
        const double alpha = std::sin(w) / std::sqrt(2.0), c = std::cos(w), a0 = 1 + alpha;
        const double b0 = (1 - c) / 2 / a0, b1 = (1 - c) / a0, a1 = -2 * c / a0, a2 = (1 - alpha) / a0;
        for (int ch = 0; ch < 2; ++ch) {
            // The last two inputs and outputs, fresh for each side because the samples are
            // interleaved.
            double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
            for (std::size_t i = 0; i < frames; ++i) {
                // The input is copied to x before its slot is overwritten, as x1 and x2 must hold
                // unfiltered values. b0 stands twice since the first and third input weights are
                // equal.
                const double x = out[2 * i + ch], y = b0 * x + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;
                x2 = x1, x1 = x, y2 = y1, y1 = y;
                out[2 * i + ch] = float(y);
            }
        }
    }
    // Comes last, as a plain scale: a ceiling of -6 dB multiplies by 0.501, and 0 leaves the
    // samples alone.
    for (float& v : out) v = float(v * ceiling);
    return out;
}

}  // namespace

std::vector<float> Synthesiser::render(const Score& score) {
    if (score.channels == 2) return renderStereo(score);
    std::vector<float> mix(std::size_t(score.lengthSamples()), 0.0f);
    Noise noise(score.seed);
    const double spb = score.secondsPerBeat();
    for (const Score::Note& n : score.notes) {
        // at() throws for a name without an instrument, so the notes must name only instruments
        // the score has.
        const Instrument& in = score.instruments.at(n.instrument);
        // Beats to samples: beat 32 at 120 bpm is 16 s, sample 352800 at 22050 Hz.
        const long start = long(std::llround(n.beat * spb * score.sampleRate));
        in.render(mix, score.sampleRate, start, n.beats * spb, n.frequency, n.velocity, noise);
    }
    // A soft knee instead of a hard clip: loud bars get rounder, not crackly.
    for (float& v : mix) v = float(std::tanh(double(v) * score.gain));
    return mix;
}

bool Synthesiser::write(const std::string& path, const std::vector<float>& samples, int sampleRate,
                        std::string& error, int channels) {
    // The match is case-sensitive, and any other ending gets Ogg Vorbis.
    if (endsWith(path, ".wav"))
        return engine::SndfileCodec::encode(path, samples, channels, sampleRate,
                                            engine::AudioFileFormat::Wav16, &error);
    return OggVorbisWriter::write(path, samples, channels, sampleRate, error);
}
