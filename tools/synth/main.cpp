// tonvia-synth SCORE.json -o OUT.ogg
// Renders a level's music from its score. The same score gives the same file.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/data/JsonFile.h"
#include "tools/synth/Score.h"
#include "tools/synth/Synthesiser.h"

namespace {

constexpr const char* kUsage =
    "usage: tonvia-synth SCORE.json -o OUT.ogg|OUT.wav\n"
    "Renders a level's music from its score. The same score gives the same file.\n";

int usage() {
    // Wrong use goes to stderr with code 2, apart from the 1 of a run that failed; help that was
    // asked for goes to stdout with 0.
    std::fputs(kUsage, stderr);
    return 2;
}

}  // namespace

// Reads the arguments, parses the score, adds the accents if it names a beat list, then renders
// and writes. The first step to fail prints one message and ends the run.
int main(int argc, char** argv) {
    std::string input, output;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == "--version") {
            std::printf("tonvia-synth %s\n", TONVIA_VERSION);
            return 0;
        }
        // An -o with nothing after it falls through to the usage message, as does a second input
        // file. If -o is repeated, the last one counts.
        if ((a == "-o" || a == "--out") && i + 1 < argc)
            output = argv[++i];
        else if (!a.empty() && a[0] != '-' && input.empty())
            input = a;
        else
            return usage();
    }
    if (input.empty() || output.empty()) return usage();

    std::string error;
    nlohmann::json j;
    if (!engine::JsonFile::read(input, input, j, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    auto score = Score::fromJson(j, error);
    if (!score) {
        std::fprintf(stderr, "%s: %s\n", input.c_str(), error.c_str());
        return 1;
    }
    // Has to happen before the render, because the accents become notes of the score.
    if (!score->accentsFrom.empty()) {
        // The turns of the level the music belongs to, in the score's beats.
        const std::filesystem::path beatsPath =
            std::filesystem::path(input).parent_path() / score->accentsFrom;
        nlohmann::json bj;
        if (!engine::JsonFile::read(beatsPath, beatsPath.string(), bj, error)) {
            std::fprintf(stderr, "%s: accents: %s\n", input.c_str(), error.c_str());
            return 1;
        }
        std::vector<double> beats;
        for (const char* key : {"turnBeats", "markerTurnBeats"}) {
            // Either list may be absent; those present are joined, in this order and unsorted.
            if (!bj.contains(key)) continue;
            if (!bj[key].is_array()) {
                std::fprintf(stderr, "%s: '%s' must be a list of beats\n", beatsPath.c_str(), key);
                return 1;
            }
            for (const auto& b : bj[key]) {
                if (!b.is_number() || b.get<double>() < 0) {
                    std::fprintf(stderr, "%s: '%s' holds a beat that is not a number >= 0\n",
                                 beatsPath.c_str(), key);
                    return 1;
                }
                beats.push_back(b.get<double>());
            }
        }
        // The offset is in seconds and the beats are not: 0.5 s at 120 bpm shifts them by 1 beat.
        const double offsetBeats = bj.value("musicOffset", 0.0) * score->tempo / 60.0;
        for (double& b : beats) b += offsetBeats;
        score->addAccents(beats);
    }
    const auto samples = Synthesiser::render(*score);
    if (!Synthesiser::write(output, samples, score->sampleRate, error, score->channels)) {
        std::fprintf(stderr, "%s: %s\n", output.c_str(), error.c_str());
        return 1;
    }
    // The length includes the tail: 8 bars of 4 beats at 120 bpm with a tail of 1 print as 17.00
    // s. The note count includes the accents.
    std::printf("%s: %.2f s, %d bars at %g bpm, %zu notes, %d channel(s) at %d Hz\n", output.c_str(),
                score->lengthSeconds(), score->bars, score->tempo, score->notes.size(), score->channels,
                score->sampleRate);
    return 0;
}
