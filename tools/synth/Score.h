#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "tools/synth/Instrument.h"

// A level's music as a designer writes it: tempo, instruments, step patterns laid out in an
// arrangement of sections, and single notes on top. Parsing expands everything into notes.
//   {"tempo": 120, "beatsPerBar": 4, "stepsPerBeat": 4, "sampleRate": 22050, "tail": 1,
//    "instruments": {"kick": {"type": "kick"}, "bass": {"type": "tone", "wave": "saw"}},
//    "patterns": {"beat": {"bars": 1, "kick": "x... x... x... x...",
//                          "bass": "C2 - . . G1 - . . C2 - . . G1 - . ."}},
//    "arrangement": [{"bars": 8, "play": ["beat"]}],
//    "notes": [{"instrument": "bass", "beat": 32, "beats": 4, "note": "C2"}]}
// Drum tracks take one character a step (x hit, o soft, 1-9 a hit at that ninth of full
// velocity, . rest); pitched tracks one token a step (a note name, optionally "@velocity" as in
// "C4@0.6", "-" holds the note before, "." rests). Blanks and "|" only group steps.
// A section may "transpose" its pitched tracks by semitones and scale its "velocity". With
// "channels": 2 the instruments' "pan" places them left to right, and their "delay" and
// "reverb" shares feed the score's echo {"beats", "feedback"} and room {"size", "wet"}.
// "ceiling" (dB) is the loudest the soft clip gives out; "masterLowpass" (Hz) rounds off what
// the clip adds at the very top, which would otherwise peak between the samples. "width" scales the stereo
// mix's side against its mid (1 leaves it). "dynamics" is the mix's level over time, [[beat, dB], ...] joined
// by straight lines. "accents" {"instrument", "beatsFrom"} plays that instrument on every turn of the named
// beat list, above the dynamics, so every turn is heard whatever the section around it does; with
// "follow" (0..1) the accents take that share of the dynamics' dB, softer in a quiet passage but still
// over it. "duck" {"by", "depth", "release"} pulls every pitched voice down by depth dB at each hit
// of the named drum and lets it back over release seconds: the pads and basses breathe around the
// beat, and the hits stand out of them.
class Score {
public:
    struct Note {
        std::string instrument;
        double beat = 0;   // start, in beats from the top
        double beats = 1;  // how long the key is held
        double frequency = 0;
        double velocity = 1;
    };

    double tempo = 120;
    int beatsPerBar = 4;
    int stepsPerBeat = 4;
    int sampleRate = 22050;
    int bars = 0;     // the arrangement's length
    double tail = 1;  // seconds after the last bar, for rings and releases
    double gain = 0.8;
    std::uint32_t seed = 1;
    int channels = 1;
    double delayBeats = 0.75;  // the echo's time
    double delayFeedback = 0.35;
    double reverbSize = 0.6;  // 0..1, the room's decay
    double reverbWet = 0.3;
    double width = 1;
    double ceiling = 0;                               // dB: the soft clip's output is scaled to peak here
    double masterLowpass = 0;                         // Hz, after the soft clip; 0 none
    std::vector<std::pair<double, double>> dynamics;  // (beat, dB), ascending
    std::string accentInstrument;
    std::string accentsFrom;  // a beat list's file, beside the score
    double accentFollow = 0;  // the share of the dynamics the accents ride on
    std::string duckBy;       // the drum whose hits the pitched voices make room for; empty none
    double duckDepth = 0;     // dB
    double duckRelease = 0.15;
    std::map<std::string, Instrument> instruments;
    std::vector<Note> notes;  // in start order

    double secondsPerBeat() const { return 60.0 / tempo; }
    double lengthSeconds() const { return bars * beatsPerBar * secondsPerBeat() + tail; }
    long lengthSamples() const;

    // "A4" is 440 Hz; sharps with '#', flats with 'b': "F#3", "Bb1". Nothing for a bad name.
    static std::optional<double> noteFrequency(const std::string& name);

    // Seconds from the top at which an audible onset starts: notes of instruments marked as
    // onsets, at a velocity of at least `minVelocity`. Ascending.
    std::vector<double> onsetTimes(double minVelocity = 0.3) const;

    // The dynamics' gain (linear) at a beat; 1 without dynamics.
    double dynamicsGain(double beat) const;
    // One accent note on each of these beats.
    void addAccents(const std::vector<double>& beats);

    static std::optional<Score> fromJson(const nlohmann::json& j, std::string& error);
};
