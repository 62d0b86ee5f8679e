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
class Instrument {
public:
    enum class Type { Kick, Snare, Hat, Clap, Riser, Tone };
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
    double detune = 0;  // cents between two oscillators; 0 plays one
    // Whether its notes count as audible onsets a turn may sit on: drums that hit (kick, snare,
    // clap) do by default, tones only when the designer says so (a lead, a pluck).
    bool onset = false;

    // Tones and risers are written with note names and held with "-" (a riser ignores the pitch).
    bool pitched() const { return type == Type::Tone || type == Type::Riser; }

    // `label` names the instrument in messages.
    static std::optional<Instrument> fromJson(const nlohmann::json& j, const std::string& label,
                                              std::string& error);

    // Adds one note into `out` (mono) from sample `start`; `held` is how long the key is down,
    // in seconds. Drums ignore `frequency` and `held`.
    void render(std::vector<float>& out, int sampleRate, long start, double held, double frequency,
                double velocity, Noise& noise) const;

    // How long a note held for `held` seconds keeps sounding.
    double ringTime(double held) const;
};
