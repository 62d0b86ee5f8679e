// tonvia-music-check [--content DIR] [--weak DB] [SCENE...]
// Measures the level tracks against what they are held to and prints one table: stereo width,
// integrated loudness and true peak, the weakest turn's onset, and how alike the tracks'
// loudness envelopes are. Exits 1 when a number misses its goal. --weak DB also lists every turn whose
// onset stands out less than DB, for the score's author.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/backend/SndfileCodec.h"
#include "engine/data/JsonFile.h"
#include "tools/levelbuilder/BeatList.h"
#include "tools/musiccheck/MusicMeasures.h"
#include "tools/musiccheck/backend/LoudnessMeter.h"

#ifndef TONVIA_DEFAULT_CONTENT
// Used when the build defines no folder of its own; it is relative to the working directory, and
// --content overrides it.
#define TONVIA_DEFAULT_CONTENT "content"
#endif

namespace {

// Loudness passes from -17 to -15 LUFS, both ends included.
constexpr double kTargetLufs = -16.0, kLufsTolerance = 1.0, kMaxTruePeak = -1.0;
// In plain ratios, the side needs at least about 1/63 of the mid's energy, and a turn's onset
// about four times the power of the music around it.
constexpr double kMinSideDb = -18.0, kMaxCorrelation = 0.8, kMinOnsetDb = 6.0;

// One scene's results, held until all scenes are measured because the table and the comparison of
// envelopes are printed afterwards.
struct Track {
    std::string scene;
    double side = 0, lufs = 0, peak = 0, onset = 0, onsetAt = 0;
    std::vector<double> envelope;
};

const char* mark(bool ok) { return ok ? "ok" : "FAIL"; }

}  // namespace

// Measures first, then judges. A track or beat list that cannot be read ends the run with 1 before
// any table appears, while a missed goal is noted in `ok` and the printing goes on to the end. A
// bad command line returns 2.
int main(int argc, char** argv) {
    std::string content = TONVIA_DEFAULT_CONTENT;
    std::vector<std::string> scenes;
    // Lower than any strength onsetStrengthDb can give, so without --weak no turn is listed.
    double weak = -1e9;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // A flag's value is taken by ++i without being tested for a leading '-', so "--weak -3" is
        // accepted. A flag left without its value falls through to the usage text.
        if (a == "--content" && i + 1 < argc)
            content = argv[++i];
        else if (a == "--weak" && i + 1 < argc)
            weak = std::atof(argv[++i]);
        else if (!a.empty() && a[0] != '-')
            scenes.push_back(a);
        else {
            std::fprintf(stderr, "usage: tonvia-music-check [--content DIR] [--weak DB] [SCENE...]\n");
            return 2;
        }
    }
    if (scenes.empty()) scenes = {"Game4", "Game2", "Dream", "FairyTale", "Cube"};

    std::vector<Track> tracks;
    bool ok = true;
    for (const std::string& scene : scenes) {
        Track t;
        t.scene = scene;
        std::string error;
        const std::string audio = content + "/audio/levels/" + scene + ".ogg";
        auto decoded = engine::SndfileCodec::decode(audio, &error);
        // MusicMeasures reads the samples in pairs, so anything but two channels would give wrong
        // figures. This check is also what allows the fixed 2 passed to LoudnessMeter below.
        if (!decoded || decoded->channels != 2) {
            std::fprintf(stderr, "%s: %s\n", audio.c_str(), decoded ? "not stereo" : error.c_str());
            return 1;
        }
        const std::string beatsPath = content + "/levels/" + scene + ".beats.json";
        nlohmann::json bj;
        if (!engine::JsonFile::read(beatsPath, beatsPath, bj, error)) {
            std::fprintf(stderr, "%s: %s\n", beatsPath.c_str(), error.c_str());
            return 1;
        }
        auto beats = BeatList::fromJson(bj, error);
        if (!beats) {
            std::fprintf(stderr, "%s: %s\n", beatsPath.c_str(), error.c_str());
            return 1;
        }
        auto loud = LoudnessMeter::measure(decoded->samples, 2, decoded->frequency, error);
        if (!loud) {
            std::fprintf(stderr, "%s: %s\n", audio.c_str(), error.c_str());
            return 1;
        }
        t.lufs = loud->integratedLufs;
        t.peak = loud->truePeakDb;
        t.side = MusicMeasures::sideToMidDb(decoded->samples);
        t.envelope = MusicMeasures::envelope(decoded->samples, decoded->frequency);
        // Starts above any real strength so that the first turn replaces it. A beat list without
        // turns keeps 1e9, which counts as meeting the onset goal.
        t.onset = 1e9;
        for (double at : beats->allTurns()) {
            const double s = MusicMeasures::onsetStrengthDb(decoded->samples, decoded->frequency, at);
            if (s < t.onset) t.onset = s, t.onsetAt = at;
            // Printed while measuring, so these lines stand above the table. `weak` changes the
            // listing and has no say in whether the goals are met.
            if (s < weak) std::printf("%s: turn at %.3f s stands out %.1f dB\n", scene.c_str(), at, s);
        }
        tracks.push_back(t);
    }

    std::printf("%-10s %9s %9s %8s %16s\n", "track", "side dB", "LUFS", "dBTP", "weakest turn dB");
    for (const Track& t : tracks) {
        const bool sideOk = t.side >= kMinSideDb, loudOk = std::fabs(t.lufs - kTargetLufs) <= kLufsTolerance,
                   peakOk = t.peak <= kMaxTruePeak, onsetOk = t.onset >= kMinOnsetDb;
        // The four results are worked out before they are joined, so each column still shows its
        // own mark after an earlier miss.
        ok = ok && sideOk && loudOk && peakOk && onsetOk;
        std::printf("%-10s %6.1f %-2s %6.1f %-2s %5.1f %-2s %6.1f @%5.1fs %s\n", t.scene.c_str(), t.side,
                    mark(sideOk), t.lufs, mark(loudOk), t.peak, mark(peakOk), t.onset, t.onsetAt,
                    mark(onsetOk));
    }
    std::printf("goals: side >= %.0f dB, %.0f +- %.0f LUFS, true peak <= %.0f dBTP, every turn >= %.0f dB\n",
                kMinSideDb, kTargetLufs, kLufsTolerance, kMaxTruePeak, kMinOnsetDb);
    std::printf("envelope correlation (goal < %.1f):\n%-10s", kMaxCorrelation, "");
    for (const Track& t : tracks) std::printf(" %9s", t.scene.c_str());
    std::printf("\n");
    // Correlation is the same both ways round, so the upper half is enough: five tracks give ten
    // pairs. The blank cells keep the columns under their names.
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        std::printf("%-10s", tracks[i].scene.c_str());
        for (std::size_t j = 0; j < tracks.size(); ++j) {
            if (j <= i) {
                std::printf(" %9s", "");
                continue;
            }
            // Each envelope has the default 100 points whatever the track's length, so two tracks
            // are compared by how far through they are, not second by second.
            const double r = MusicMeasures::correlation(tracks[i].envelope, tracks[j].envelope);
            // Only likeness in the same direction counts against a pair: 0.85 misses the goal,
            // while -0.9, one track loud where the other is quiet, meets it.
            ok = ok && r < kMaxCorrelation;
            std::printf(" %5.2f %-3s", r, r < kMaxCorrelation ? "" : "!");
        }
        std::printf("\n");
    }
    std::printf("%s\n", ok ? "all goals met" : "some goals missed");
    return ok ? 0 : 1;
}
