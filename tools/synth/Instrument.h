#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

class Noise;

// One voice of a score: a drum made of a swept sine and noise, a clap, a noise riser, or a
// pitched oscillator (optionally two, detuned) with an attack-decay-sustain-release envelope and
// a one-pole low-pass. Where it sits in the stereo field and how much of it goes to the echo and
// the room are the instrument's too.
// The richer voices: "synth" is a stack of detuned, band-limited oscillators spread across the
// stereo field, morphing from one wave to another, through a resonant low-pass with its own
// envelope and a slow sweep; "fm" is a sine carrier bent by a sine modulator whose depth (the
// index) falls from a bright attack to a softer sustain, through the same filter and stack.
// Drums take layers: a kick's body and drive, a snare's tuned tone and noise colour, a hat's
// metal partials and high-pass.
class Instrument {
public:
    enum class Type { Kick, Snare, Hat, Clap, Riser, Tone, Synth, Fm };
    enum class Wave { Sine, Square, Saw, Triangle };

    Type type = Type::Tone;
    Wave wave = Wave::Sine;
    double gain = 0.5;
    double attack = 0.005;   // seconds
    double decay = 0.1;      // seconds; for drums the time constant of the fade
    double sustain = 0.7;    // level 0..1 held until the note is released
    double release = 0.1;    // seconds
    double cutoff = 0;       // Hz; 0 leaves the oscillator unfiltered
    double pitchFrom = 150;  // kick sweep, Hz
    double pitchTo = 45;
    double pan = 0;     // -1 left .. 1 right
    double delay = 0;   // share sent to the score's echo, 0..1
    double reverb = 0;  // share sent to the score's room, 0..1
    double detune = 0;  // cents between two oscillators; 0 plays one (synth, fm: the stack's span)
    // synth and fm
    int voices = 1;            // oscillators in the stack, spread evenly over `detune`
    double spread = 0;         // 0 stacks them in the middle, 1 from hard left to hard right
    double resonance = 0;      // the low-pass's ring at its cutoff, 0..1
    double filterEnv = 0;      // octaves the cutoff starts above itself at a note's start...
    double filterDecay = 0.2;  // ...falling back with this time constant, seconds
    double lfoRate = 0;        // Hz of the slow cutoff sweep, in score time so notes share it
    double lfoDepth = 0;       // octaves up and down
    Wave morphTo = Wave::Sine;
    double morphTime = 0;  // seconds a synth note takes to turn from `wave` into `morphTo`; 0 stays
    double morphRate = 0;  // Hz: instead, swings between the two waves and back
    double ratio = 2;      // fm: the modulator's frequency over the carrier's
    double indexFrom = 3, indexTo = 0.5, indexDecay = 0.3;  // fm: the index's fall
    // drums
    double body = 0;      // kick: a short sine an octave over the sweep, for punch on small speakers
    double drive = 0;     // kick, snare: soft saturation, 0 clean
    double tone = 190;    // snare: the shell's pitch, Hz
    double snappy = 0.6;  // snare: the noise's share against the tone's
    double metal = 0;     // hat: the share of six inharmonic square partials against noise
    // Whether its notes count as audible onsets a turn may sit on: drums that hit (kick, snare,
    // clap) do by default, tones only when the designer says so (a lead, a pluck).
    bool onset = false;

    // Tones and risers are written with note names and held with "-" (a riser ignores the pitch).
    bool pitched() const {
        return type == Type::Tone || type == Type::Riser || type == Type::Synth || type == Type::Fm;
    }
    // Whether it plays different sounds left and right (a spread stack).
    bool stereo() const { return (type == Type::Synth || type == Type::Fm) && voices > 1 && spread > 0; }

    // `label` names the instrument in messages.
    static std::optional<Instrument> fromJson(const nlohmann::json& j, const std::string& label,
                                              std::string& error);

    // Adds one note into `out` (mono, or the left side when `right` is given) from sample
    // `start`; `held` is how long the key is down, in seconds. Drums ignore `frequency` and `held`.
    // A stereo instrument writes its right side into `right`, or folds both into `out` without it.
    void render(std::vector<float>& out, int sampleRate, long start, double held, double frequency,
                double velocity, Noise& noise, std::vector<float>* right = nullptr) const;

    // How long a note held for `held` seconds keeps sounding.
    double ringTime(double held) const;
};
