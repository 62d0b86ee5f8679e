/*
 * Reads an instrument from JSON and adds single notes of it to a sample buffer. Reading first sets
 * the defaults of the instrument's kind and then lets the file's numbers replace them, within
 * limits that the rendering relies on. To render, the ring time fixes how many samples a note may
 * take; synth and fm notes then go to a stack of oscillators, and the other kinds are worked out
 * sample by sample in one loop. Samples are added, not stored, so notes overlap freely in the same
 * buffer.
 */
#include "tools/synth/Instrument.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/core/RecordReader.h"
#include "tools/synth/Noise.h"
#include "tools/synth/ResonantFilter.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// A drum is cut once its fade is this many time constants in (about -52 dB).
constexpr double kDrumTail = 6;
constexpr double kKickSweep = 0.04;  // seconds for the kick's pitch to fall most of the way
// Seconds for the noise click at the front of a kick to fade to nothing.
constexpr double kClickTime = 0.002;
constexpr double kClapGap = 0.011;  // seconds between the hands of a clap
constexpr double kRiserFrom = 300;  // Hz, the riser's filter at its start...
constexpr double kRiserTo = 9000;   // ...and at its end

// A hat's metal: six square partials that share no simple ratio, so they beat like cymbal bronze.
constexpr double kMetal[6] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
constexpr double kMetalCutoff = 7000;  // Hz, a metal hat's high-pass when the score gives none
constexpr int kRetune = 8;             // samples between filter retunes in a moving sweep

// The step a naive saw or square takes at its wrap, smoothed over one sample on each side, so
// the stacked leads and pads do not alias into a hiss of mirrored partials.
double blep(double t, double dt) {
    // `t` is the phase in cycles and `dt` the phase step of one sample. The correction runs from
    // -1 to 0 just after the wrap and from 0 to 1 just before it. A saw at phase 0 is therefore -1
    // - (-1) = 0, and just before the wrap it nears 1 - 1 = 0, so both sides meet.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// Expects a phase from 0 up to 1. Sine and triangle have no jump and need no correction, so they
// ignore `dt`.
double smoothOscillator(Instrument::Wave w, double phase, double dt) {
    switch (w) {
        case Instrument::Wave::Sine:
            return std::sin(kTwoPi * phase);
        case Instrument::Wave::Square: {
            // A square jumps twice a cycle, up at 0 and down at 0.5. Shifting the phase by half a
            // cycle puts the second jump at a wrap of its own, where blep can smooth it; at phase
            // 0.5 the sum is -1 + 1 = 0.
            double half = phase + 0.5;
            half -= std::floor(half);
            return (phase < 0.5 ? 1.0 : -1.0) + blep(phase, dt) - blep(half, dt);
        }
        case Instrument::Wave::Saw:
            return 2 * phase - 1 - blep(phase, dt);
        case Instrument::Wave::Triangle:
            return phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
    }
    return 0;
}

// The attack-decay-sustain-release level of a key held for `held` seconds, `t` into the note.
double envelope(const Instrument& in, double t, double held) {
    // With an attack of 0 this test fails from the first sample on, so the division is never
    // reached.
    if (t < in.attack) return t / in.attack;
    // Falls exponentially towards the sustain level. With a sustain of 0.5, one decay time after
    // the attack the level is 0.5 + 0.5 * 0.37, about 0.68.
    if (t < held) return in.sustain + (1 - in.sustain) * std::exp(-(t - in.attack) / in.decay);
    const double atRelease = held < in.attack
                                 ? held / in.attack
                                 : in.sustain + (1 - in.sustain) * std::exp(-(held - in.attack) / in.decay);
    // The release is a straight line down to exactly zero: a quarter of the way through it, three
    // quarters of the level is left. A release of 0 ends the note at once and skips the division.
    return in.release > 0 ? atRelease * std::max(0.0, 1 - (t - held) / in.release) : 0;
}

// Soft clipping scaled so that an input of 1 still gives 1. Quieter values come up: a drive of 2
// turns 0.5 into about 0.79. A drive of 0 passes the value through, since the formula would be
// 0/0.
double soften(double v, double drive) { return drive > 0 ? std::tanh(drive * v) / std::tanh(drive) : v; }

// A synth or fm note: the stack of oscillators, each at its own detune and place, into the
// filter of its side.
void renderStack(const Instrument& in, std::vector<float>& out, std::vector<float>* right, int sampleRate,
                 long start, double held, double frequency, double velocity, long count) {
    const double sr = double(sampleRate);
    const int n = std::max(1, in.voices);
    // `phase` and `mod` are the carrier's and modulator's places in their cycles, `step` is the
    // carrier's cycles per sample, and `gl` and `gr` are the gains to the left and right.
    struct Voice {
        double phase, mod, step, gl, gr;
    };
    std::vector<Voice> stack;
    // Voices at different phases add in power rather than in height, so dividing by the square
    // root of their number keeps a big stack about as loud as one voice.
    const double norm = 1 / std::sqrt(double(n));
    for (int v = 0; v < n; ++v) {
        // Runs from 0 to 1 across the stack and sets both pitch and position, so the lowest voice
        // sits furthest left. A lone voice takes the middle: no detune, no pan.
        const double place = n > 1 ? double(v) / (n - 1) : 0.5;
        // `detune` is the width of the whole stack in cents: 20 cents over three voices gives -10,
        // 0 and +10.
        const double f = frequency * std::pow(2.0, in.detune * (place - 0.5) / 1200);
        // Equal-power panning. With a spread of 1 the outer voices get angles 0 and a right angle,
        // fully left and fully right. The factor of root two below gives a centred voice a gain of
        // 1 on each side, before `norm`.
        const double angle = (in.spread * (2 * place - 1) + 1) * std::numbers::pi / 4;
        // Each voice starts at its own point of the cycle, the same on every render.
        double phase = 0.381966 * v;
        phase -= std::floor(phase);
        stack.push_back({phase, 0, f / sr, std::cos(angle) * std::sqrt(2.0) * norm,
                         std::sin(angle) * std::sqrt(2.0) * norm});
    }
    const bool filtered = in.cutoff > 0;
    // A filter whose cutoff stands still is tuned once before the loop and not again.
    const bool moving = filtered && (in.filterEnv != 0 || in.lfoDepth != 0);
    ResonantFilter fl, fr;
    if (filtered) fl.tune(in.cutoff, in.resonance, sampleRate), fr.tune(in.cutoff, in.resonance, sampleRate);
    const double amp = in.gain * velocity;
    const bool fm = in.type == Instrument::Type::Fm;
    for (long i = 0; i < count; ++i) {
        const long at = start + i;
        if (at >= long(out.size())) break;
        const double t = double(i) / sr;
        // Counted from the start of the buffer, not of the note. The filter's LFO and the cyclic
        // morph use it, so notes sounding together sway together and a new note joins the sway
        // where it is.
        const double scoreTime = double(at) / sr;
        if (moving && i % kRetune == 0) {
            // Movement is summed in octaves and then applied as a power of two. A filterEnv of 2
            // opens the filter at four times its cutoff, and the lift dies away with filterDecay.
            const double octaves = in.filterEnv * std::exp(-t / in.filterDecay) +
                                   in.lfoDepth * std::sin(kTwoPi * in.lfoRate * scoreTime);
            const double hz = in.cutoff * std::pow(2.0, octaves);
            fl.tune(hz, in.resonance, sampleRate);
            fr.tune(hz, in.resonance, sampleRate);
        }
        double morph = 0;
        // A morph rate wins over a morph time. The rate swings to the second wave and back,
        // starting from the first wave at the start of the buffer; the time moves across once per
        // note and stays there.
        if (in.morphRate > 0)
            morph = 0.5 - 0.5 * std::cos(kTwoPi * in.morphRate * scoreTime);
        else if (in.morphTime > 0)
            morph = std::min(1.0, t / in.morphTime);
        // The modulation depth slides from indexFrom to indexTo, so an fm note can start bright
        // and settle into a plainer tone.
        const double index = in.indexTo + (in.indexFrom - in.indexTo) * std::exp(-t / in.indexDecay);
        double l = 0, r = 0;
        for (Voice& v : stack) {
            double osc;
            if (fm) {
                // The modulator shifts the carrier's phase, not its step. It runs `ratio` times as
                // fast as its own voice, so detuned voices keep the same timbre.
                osc = std::sin(kTwoPi * v.phase + index * std::sin(kTwoPi * v.mod));
                v.mod += v.step * in.ratio;
                v.mod -= std::floor(v.mod);
            } else {
                osc = smoothOscillator(in.wave, v.phase, v.step);
                // A crossfade between two waves read at the same phase. At a morph of 0 the second
                // oscillator is not computed.
                if (morph > 0) osc += morph * (smoothOscillator(in.morphTo, v.phase, v.step) - osc);
            }
            v.phase += v.step;
            v.phase -= std::floor(v.phase);
            l += osc * v.gl;
            r += osc * v.gr;
        }
        if (filtered) l = fl.step(l).low, r = fr.step(r).low;
        // Comes after the oscillators and filters have moved on, so a note that begins before the
        // buffer enters it with the phase and filter state it would have had by then.
        if (at < 0) continue;
        const double e = envelope(in, t, held) * amp;
        // `right` must be at least as long as `out`, the one length tested above. Without it the
        // sides are averaged, which leaves a centred voice at the level it has in stereo.
        if (right) {
            out[std::size_t(at)] += float(l * e);
            (*right)[std::size_t(at)] += float(r * e);
        } else {
            out[std::size_t(at)] += float(0.5 * (l + r) * e);
        }
    }
}

// The plain shapes with their jumps left sharp, for the tone kind, which passes them through its
// own low-pass.
double oscillator(Instrument::Wave w, double phase) {
    switch (w) {
        case Instrument::Wave::Sine:
            return std::sin(kTwoPi * phase);
        case Instrument::Wave::Square:
            return phase < 0.5 ? 1.0 : -1.0;
        case Instrument::Wave::Saw:
            return 2 * phase - 1;
        case Instrument::Wave::Triangle:
            return phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
    }
    return 0;
}

}  // namespace

std::optional<Instrument> Instrument::fromJson(const nlohmann::json& j, const std::string& label,
                                               std::string& error) {
    engine::RecordReader r(j, label, error);
    const char* shape =
        "an instrument is {\"type\": \"kick\" | \"snare\" | \"hat\" | \"clap\" | \"riser\" | \"tone\" | "
        "\"synth\" | \"fm\", ...}";
    Instrument in;
    // The names listed here are the ones read by the calls below, so a new setting has to be added
    // in both places.
    if (!r.object({"type",    "wave",      "gain",      "attack",    "decay",       "sustain",    "release",
                   "cutoff",  "pitch",     "pan",       "delay",     "reverb",      "detune",     "onset",
                   "voices",  "spread",    "resonance", "filterEnv", "filterDecay", "lfoRate",    "lfoDepth",
                   "morphTo", "morphTime", "morphRate", "ratio",     "index",       "indexDecay", "body",
                   "drive",   "tone",      "snappy",    "metal"},
                  shape) ||
        (!r.has("type") && !r.fail(shape)) ||
        !r.choice("type", in.type,
                  {{"kick", Type::Kick},
                   {"snare", Type::Snare},
                   {"clap", Type::Clap},
                   {"riser", Type::Riser},
                   {"hat", Type::Hat},
                   {"tone", Type::Tone},
                   {"synth", Type::Synth},
                   {"fm", Type::Fm}}))
        return std::nullopt;
    // Each kind's own shape, before the file's numbers.
    switch (in.type) {
        // Kick, snare and clap count as onsets by default. These are still defaults: the file's
        // "onset" and "decay" are read later and replace them.
        case Type::Kick:
            in.decay = 0.3, in.onset = true;
            break;
        case Type::Snare:
            in.decay = 0.12, in.onset = true;
            break;
        case Type::Clap:
            in.decay = 0.09, in.onset = true;
            break;
        case Type::Riser:
            in.attack = 0.05, in.release = 0.05;
            break;
        case Type::Hat:
            in.decay = 0.04;
            break;
        case Type::Tone:
        case Type::Synth:
        case Type::Fm:
            break;
    }
    // The file gives each of these as one array, while the instrument keeps two numbers. Starting
    // from the defaults means a missing key still leaves two entries to copy back.
    std::vector<double> pitch{in.pitchFrom, in.pitchTo};
    std::vector<double> index{in.indexFrom, in.indexTo};
    const std::initializer_list<std::pair<const char*, Wave>> waves = {
        {"sine", Wave::Sine}, {"square", Wave::Square}, {"saw", Wave::Saw}, {"triangle", Wave::Triangle}};
    // The chain stops at the first field that is refused, so `error` speaks of that one. The lower
    // limit of 0.001 on decay, filterDecay and indexDecay matters because the envelopes divide by
    // them.
    const bool ok =
        r.choice("wave", in.wave, waves) && r.choice("morphTo", in.morphTo, waves) &&
        r.field("gain", in.gain, {0}) && r.field("attack", in.attack, {0}) &&
        r.field("decay", in.decay, {0.001}) &&
        r.field("sustain", in.sustain, {0, 1, "is a level from 0 to 1"}) &&
        r.field("release", in.release, {0}) && r.field("cutoff", in.cutoff, {0}) &&
        r.field("pan", in.pan, {-1, 1, "runs from -1 (left) to 1 (right)"}) &&
        r.field("delay", in.delay, {0, 1, "is a share from 0 to 1"}) &&
        r.field("reverb", in.reverb, {0, 1, "is a share from 0 to 1"}) && r.field("detune", in.detune, {0}) &&
        r.field("onset", in.onset) && r.field("pitch", pitch, {0x1p-30, 1e9, "is [from Hz, to Hz]"}) &&
        (pitch.size() == 2 || r.fieldFail("pitch", "is [from Hz, to Hz]")) &&
        r.field("voices", in.voices, {1, 16, "is a whole number from 1 to 16"}) &&
        r.field("spread", in.spread, {0, 1, "is a share from 0 to 1"}) &&
        r.field("resonance", in.resonance, {0, 1, "is a share from 0 to 1"}) &&
        r.field("filterEnv", in.filterEnv, {-8, 8, "is a number of octaves, -8 to 8"}) &&
        r.field("filterDecay", in.filterDecay, {0.001}) && r.field("lfoRate", in.lfoRate, {0}) &&
        r.field("lfoDepth", in.lfoDepth, {0, 8, "is a number of octaves, 0 to 8"}) &&
        r.field("morphTime", in.morphTime, {0}) && r.field("morphRate", in.morphRate, {0}) &&
        r.field("ratio", in.ratio, {0x1p-10, 64, "is the modulator's frequency over the carrier's"}) &&
        r.field("index", index, {0, 50, "is [from, to], each 0 to 50"}) &&
        (index.size() == 2 || r.fieldFail("index", "is [from, to]")) &&
        r.field("indexDecay", in.indexDecay, {0.001}) && r.field("body", in.body, {0}) &&
        r.field("drive", in.drive, {0}) && r.field("tone", in.tone, {1}) &&
        r.field("snappy", in.snappy, {0, 1, "is a share from 0 to 1"}) &&
        r.field("metal", in.metal, {0, 1, "is a share from 0 to 1"});
    if (!ok) return std::nullopt;
    // Reached only when both arrays are known to hold two entries, so the indexing is in range.
    in.pitchFrom = pitch[0];
    in.pitchTo = pitch[1];
    in.indexFrom = index[0];
    in.indexTo = index[1];
    return in;
}

// Pitched kinds last for the held time plus the release, and a key shorter than its attack still
// gets the whole attack. The others ignore `held`: a default kick rings for 0.3 * 6 = 1.8 s, and a
// default clap for 0.033 + 0.54 = 0.573 s, the extra being room for its separate hands.
double Instrument::ringTime(double held) const {
    if (pitched()) return std::max(held, attack) + release;
    if (type == Type::Clap) return 3 * kClapGap + decay * kDrumTail;
    return decay * kDrumTail;
}

// `start` may be negative and the note may run past the end; the part outside the buffer is
// dropped. `right` is used by synth and fm notes alone, and the other kinds write to `out` and
// leave any panning to the caller.
void Instrument::render(std::vector<float>& out, int sampleRate, long start, double held, double frequency,
                        double velocity, Noise& noise, std::vector<float>* right) const {
    const double sr = double(sampleRate);
    const long count = long(std::ceil(ringTime(held) * sr));
    if (type == Type::Synth || type == Type::Fm) {
        renderStack(*this, out, stereo() ? right : nullptr, sampleRate, start, held, frequency, velocity,
                    count);
        return;
    }
    const double amp = gain * velocity;
    double phase = 0, phase2 = 0;
    // For a tone, `detune` is how far a second oscillator sits above the first, in cents: 1200
    // would double its frequency.
    const double spread = std::pow(2.0, detune / 1200.0);
    double lowpass = 0;
    double previousNoise = 0;
    // The share of the gap a one-pole low-pass closes per sample: at 48000 Hz a cutoff of 1000 Hz
    // gives about 0.12. With no cutoff the share is 1 and the wave passes through unchanged.
    const double smoothing = cutoff > 0 ? 1 - std::exp(-kTwoPi * cutoff / sr) : 1;
    double bodyPhase = 0;
    ResonantFilter colour;
    // A snare turns to the filter only when a cutoff is given. A hat does so for a cutoff or for
    // any metal, because the square partials need their low end removed.
    const bool coloured =
        (type == Type::Snare && cutoff > 0) || (type == Type::Hat && (cutoff > 0 || metal > 0));
    if (coloured)
        colour.tune(cutoff > 0 ? cutoff : kMetalCutoff, type == Type::Snare ? 0.3 : 0.2, sampleRate);

    for (long i = 0; i < count; ++i) {
        const long at = start + i;
        if (at < 0) continue;
        if (at >= long(out.size())) break;
        const double t = double(i) / sr;
        double v = 0;
        switch (type) {
            case Type::Kick: {
                // Starts at pitchFrom and closes in on pitchTo; after 0.04 s about 37% of the gap
                // is left. The phase is added up step by step because multiplying a changing
                // frequency by the time would bend the pitch wrongly.
                const double f = pitchTo + (pitchFrom - pitchTo) * std::exp(-t / kKickSweep);
                phase += f / sr;
                phase -= std::floor(phase);
                v = std::sin(kTwoPi * phase) * std::exp(-t / decay);
                if (t < kClickTime) v += 0.3 * noise.next() * (1 - t / kClickTime);
                // A second sine an octave above the kick, dying four times as fast, so it thickens
                // the hit and leaves the tail alone.
                if (body > 0) {
                    bodyPhase += 2 * f / sr;
                    bodyPhase -= std::floor(bodyPhase);
                    v += body * std::sin(kTwoPi * bodyPhase) * std::exp(-t / (0.25 * decay));
                }
                // Driven after click and body are mixed in, so the three are squashed together.
                v = soften(v, drive);
                break;
            }
            case Type::Snare: {
                const double n = noise.next();
                // A first difference tilts the hiss upward; a band-pass gives it a colour instead.
                const double bright = coloured ? 2 * colour.step(n).band : n - previousNoise;
                previousNoise = n;
                // `snappy` shares the snare between hiss and drum tone: 1 is all noise, 0 all
                // tone. The tone fades in 0.6 of the decay, leaving the noise to end the hit. Its
                // frequency is fixed, so it can be read straight from `t`.
                v = snappy * bright * std::exp(-t / decay) +
                    (1 - snappy) * std::sin(kTwoPi * tone * t) * std::exp(-t / (decay * 0.6));
                v = soften(v, drive);
                break;
            }
            case Type::Hat: {
                const double n = noise.next();
                if (coloured) {
                    double bronze = 0;
                    // Each partial adds 1 or -1, so six in step reach 6; the division by 3 below
                    // brings that down to 2 before `metal` blends it with the noise.
                    if (metal > 0)
                        for (double f : kMetal) bronze += std::fmod(f * t, 1.0) < 0.5 ? 1.0 : -1.0;
                    v = colour.step((1 - metal) * n + metal * bronze / 3).high * 0.5 * std::exp(-t / decay);
                } else {
                    v = (n - previousNoise) * 0.5 * std::exp(-t / decay);
                }
                previousNoise = n;
                break;
            }
            case Type::Clap: {
                // Three quick hands, then the body's ring.
                const double n = noise.next();
                const double bright = n - previousNoise;
                previousNoise = n;
                double env = 0;
                // The hands fall at 0, 11 and 22 ms. The first two fade within a few milliseconds,
                // and the third carries the decay. Taking the loudest instead of the sum keeps the
                // level at 1 or below; the first hand is down to about 0.06 when the second lands.
                for (int k = 0; k < 3; ++k) {
                    const double tk = t - k * kClapGap;
                    if (tk >= 0 && k < 2) env = std::max(env, std::exp(-tk / 0.004));
                    if (tk >= 0 && k == 2) env = std::max(env, std::exp(-tk / decay));
                }
                v = 0.8 * bright * env;
                break;
            }
            case Type::Riser: {
                // Noise through a low-pass that opens over the held time.
                const double u = held > 0 ? std::min(1.0, t / held) : 1;
                // The cutoff climbs by equal ratios, so the rise sounds even: halfway through it
                // is at about 1640 Hz, the geometric middle of 300 and 9000.
                const double f = kRiserFrom * std::pow(kRiserTo / kRiserFrom, u);
                // Worked out again for each sample because the cutoff keeps moving, unlike the
                // fixed `smoothing` of a tone.
                const double k = 1 - std::exp(-kTwoPi * f / sr);
                lowpass += k * (noise.next() - lowpass);
                double env = t < attack
                                 ? t / attack
                                 : (t < held ? 0.3 + 0.7 * u
                                             : std::max(0.0, 1 - (t - held) / std::max(release, 1e-3)));
                v = lowpass * env;
                break;
            }
            case Type::Synth:
            case Type::Fm:
                break;  // rendered as a stack above
            case Type::Tone: {
                phase += frequency / sr;
                phase -= std::floor(phase);
                const double env = envelope(*this, t, held);
                double osc = oscillator(wave, phase);
                if (detune > 0) {
                    // The slightly sharp copy beats against the first: at 440 Hz, 10 cents give
                    // about 2.5 beats a second. Halving the sum keeps the peak where a single
                    // oscillator has it.
                    phase2 += frequency * spread / sr;
                    phase2 -= std::floor(phase2);
                    osc = 0.5 * (osc + oscillator(wave, phase2));
                }
                lowpass += smoothing * (osc - lowpass);
                v = lowpass * env;
                break;
            }
        }
        // Adds to what earlier notes left in the buffer. Nothing is clipped here, so a dense
        // passage can go beyond 1.
        out[std::size_t(at)] += float(v * amp);
    }
}
