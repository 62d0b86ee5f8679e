#include "tools/synth/Instrument.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/core/RecordReader.h"
#include "tools/synth/Noise.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// A drum is cut once its fade is this many time constants in (about -52 dB).
constexpr double kDrumTail = 6;
constexpr double kKickSweep = 0.04;  // seconds for the kick's pitch to fall most of the way
constexpr double kClickTime = 0.002;
constexpr double kSnareTone = 190;  // Hz
constexpr double kClapGap = 0.011;  // seconds between the hands of a clap
constexpr double kRiserFrom = 300;  // Hz, the riser's filter at its start...
constexpr double kRiserTo = 9000;   // ...and at its end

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
        "an instrument is {\"type\": \"kick\" | \"snare\" | \"hat\" | \"clap\" | \"riser\" | \"tone\", ...}";
    Instrument in;
    if (!r.object({"type", "wave", "gain", "attack", "decay", "sustain", "release", "cutoff", "pitch", "pan",
                   "delay", "reverb", "detune", "onset"},
                  shape) ||
        (!r.has("type") && !r.fail(shape)) ||
        !r.choice("type", in.type,
                  {{"kick", Type::Kick},
                   {"snare", Type::Snare},
                   {"clap", Type::Clap},
                   {"riser", Type::Riser},
                   {"hat", Type::Hat},
                   {"tone", Type::Tone}}))
        return std::nullopt;
    // Each kind's own shape, before the file's numbers.
    switch (in.type) {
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
            break;
    }
    std::vector<double> pitch{in.pitchFrom, in.pitchTo};
    const bool ok = r.choice("wave", in.wave,
                             {{"sine", Wave::Sine},
                              {"square", Wave::Square},
                              {"saw", Wave::Saw},
                              {"triangle", Wave::Triangle}}) &&
                    r.field("gain", in.gain, {0}) && r.field("attack", in.attack, {0}) &&
                    r.field("decay", in.decay, {0.001}) &&
                    r.field("sustain", in.sustain, {0, 1, "is a level from 0 to 1"}) &&
                    r.field("release", in.release, {0}) && r.field("cutoff", in.cutoff, {0}) &&
                    r.field("pan", in.pan, {-1, 1, "runs from -1 (left) to 1 (right)"}) &&
                    r.field("delay", in.delay, {0, 1, "is a share from 0 to 1"}) &&
                    r.field("reverb", in.reverb, {0, 1, "is a share from 0 to 1"}) &&
                    r.field("detune", in.detune, {0}) && r.field("onset", in.onset) &&
                    r.field("pitch", pitch, {0x1p-30, 1e9, "is [from Hz, to Hz]"}) &&
                    (pitch.size() == 2 || r.fieldFail("pitch", "is [from Hz, to Hz]"));
    if (!ok) return std::nullopt;
    in.pitchFrom = pitch[0];
    in.pitchTo = pitch[1];
    return in;
}

double Instrument::ringTime(double held) const {
    if (type == Type::Tone || type == Type::Riser) return std::max(held, attack) + release;
    if (type == Type::Clap) return 3 * kClapGap + decay * kDrumTail;
    return decay * kDrumTail;
}

void Instrument::render(std::vector<float>& out, int sampleRate, long start, double held, double frequency,
                        double velocity, Noise& noise) const {
    const double sr = double(sampleRate);
    const long count = long(std::ceil(ringTime(held) * sr));
    const double amp = gain * velocity;
    double phase = 0, phase2 = 0;
    const double spread = std::pow(2.0, detune / 1200.0);
    double lowpass = 0;
    double previousNoise = 0;
    const double smoothing = cutoff > 0 ? 1 - std::exp(-kTwoPi * cutoff / sr) : 1;

    for (long i = 0; i < count; ++i) {
        const long at = start + i;
        if (at < 0) continue;
        if (at >= long(out.size())) break;
        const double t = double(i) / sr;
        double v = 0;
        switch (type) {
            case Type::Kick: {
                const double f = pitchTo + (pitchFrom - pitchTo) * std::exp(-t / kKickSweep);
                phase += f / sr;
                phase -= std::floor(phase);
                v = std::sin(kTwoPi * phase) * std::exp(-t / decay);
                if (t < kClickTime) v += 0.3 * noise.next() * (1 - t / kClickTime);
                break;
            }
            case Type::Snare: {
                const double n = noise.next();
                const double bright = n - previousNoise;  // a first difference tilts the hiss upward
                previousNoise = n;
                v = 0.6 * bright * std::exp(-t / decay) +
                    0.4 * std::sin(kTwoPi * kSnareTone * t) * std::exp(-t / (decay * 0.6));
                break;
            }
            case Type::Hat: {
                const double n = noise.next();
                v = (n - previousNoise) * 0.5 * std::exp(-t / decay);
                previousNoise = n;
                break;
            }
            case Type::Clap: {
                // Three quick hands, then the body's ring.
                const double n = noise.next();
                const double bright = n - previousNoise;
                previousNoise = n;
                double env = 0;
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
                const double f = kRiserFrom * std::pow(kRiserTo / kRiserFrom, u);
                const double k = 1 - std::exp(-kTwoPi * f / sr);
                lowpass += k * (noise.next() - lowpass);
                double env = t < attack
                                 ? t / attack
                                 : (t < held ? 0.3 + 0.7 * u
                                             : std::max(0.0, 1 - (t - held) / std::max(release, 1e-3)));
                v = lowpass * env;
                break;
            }
            case Type::Tone: {
                phase += frequency / sr;
                phase -= std::floor(phase);
                double env;
                if (t < attack)
                    env = t / attack;
                else if (t < held)
                    env = sustain + (1 - sustain) * std::exp(-(t - attack) / decay);
                else {
                    const double atRelease =
                        held < attack ? held / attack
                                      : sustain + (1 - sustain) * std::exp(-(held - attack) / decay);
                    env = release > 0 ? atRelease * std::max(0.0, 1 - (t - held) / release) : 0;
                }
                double osc = oscillator(wave, phase);
                if (detune > 0) {
                    phase2 += frequency * spread / sr;
                    phase2 -= std::floor(phase2);
                    osc = 0.5 * (osc + oscillator(wave, phase2));
                }
                lowpass += smoothing * (osc - lowpass);
                v = lowpass * env;
                break;
            }
        }
        out[std::size_t(at)] += float(v * amp);
    }
}
