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
// Drum tracks take one character a step (x hit, o soft, . rest); pitched tracks one token a
// step (a note name, "-" holds the note before, "." rests). Blanks and "|" only group steps.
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
    std::map<std::string, Instrument> instruments;
    std::vector<Note> notes;  // in start order

    double secondsPerBeat() const { return 60.0 / tempo; }
    double lengthSeconds() const { return bars * beatsPerBar * secondsPerBeat() + tail; }
    long lengthSamples() const;

    // "A4" is 440 Hz; sharps with '#', flats with 'b': "F#3", "Bb1". Nothing for a bad name.
    static std::optional<double> noteFrequency(const std::string& name);

    static std::optional<Score> fromJson(const nlohmann::json& j, std::string& error);
};
