// Music import: analysis and level-build speed on one core, the menu's longest frame while a
// track is analysed on a worker, and how well the analysis hears the five shipped tracks against
// their scores (recall of the drum hits at +-10 ms, precision against every note that starts audibly,
// tempo, turns on a true onset). Prints a table.
//
//   build/bench/import_bench [--content DIR] [--tracks Cube,Dream] [--reps N] [--no-menu]
//   (IMPORT_BENCH_DEBUG=1 lists every miss)
//
// --content reads the tracks and their scores from another content folder (read only), e.g. a
// colleague's re-rendered music; the menu is always this build's.

#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/ThreadPriority.h"
#include "engine/data/JsonFile.h"
#include "engine/data/SceneManager.h"
#include "engine/modules/EngineModules.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/GameTypes.h"
#include "game/import/LevelDraft.h"
#include "game/import/TrackAnalyser.h"
#include "game/import/TrackImporter.h"
#include "tools/synth/Score.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double threadCpu() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Of `truth`, how many have a detection within `window`, each detection matched once.
int matched(const std::vector<double>& truth, const std::vector<double>& found, double window) {
    std::vector<bool> used(found.size(), false);
    int n = 0;
    for (double t : truth) {
        auto it = std::lower_bound(found.begin(), found.end(), t - window);
        for (; it != found.end() && *it <= t + window; ++it) {
            const std::size_t i = std::size_t(it - found.begin());
            if (!used[i]) {
                used[i] = true;
                ++n;
                break;
            }
        }
    }
    return n;
}

bool near(const std::vector<double>& sorted, double t, double window) {
    auto it = std::lower_bound(sorted.begin(), sorted.end(), t - window);
    return it != sorted.end() && *it <= t + window;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path content = TONVIA_CONTENT_DIR;
    fs::path tracks = content;
    std::vector<std::string> levels = {"Game4", "Game2", "Dream", "FairyTale", "Cube"};
    int reps = 3;
    bool menu = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--content" && i + 1 < argc) {
            tracks = argv[++i];
        } else if (arg == "--tracks" && i + 1 < argc) {
            levels.clear();
            std::string list = argv[++i];
            for (std::size_t at = 0; at <= list.size();) {
                const std::size_t comma = std::min(list.find(',', at), list.size());
                if (comma > at) levels.push_back(list.substr(at, comma - at));
                at = comma + 1;
            }
        } else if (arg == "--reps" && i + 1 < argc) {
            reps = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--no-menu") {
            menu = false;
        } else {
            std::fprintf(stderr,
                         "usage: import_bench [--content DIR] [--tracks A,B] [--reps N] [--no-menu]\n");
            return arg == "--help" ? 0 : 2;
        }
    }
    engine::EngineModules::install();
    registerGameTypes();
    engine::SceneManager::instance().install();
    engine::SceneManager::instance().setContentRoot(content);
    std::printf("tracks and scores from %s\n", fs::absolute(tracks).c_str());

    std::printf("%-10s %8s %8s %8s %7s %9s %8s %9s %9s %7s %16s %6s %6s\n", "track", "seconds", "cpu s",
                "x real", "bpm", "score bpm", "tempo %", "drum F", "drum rec", "prec", "turns on onset",
                "LUFS", "dBTP");
    double allCpu = 0, allAnalyseCpu = 0, allSeconds = 0;
    for (const std::string& level : levels) {
        const fs::path audio = tracks / "audio/levels" / (level + ".ogg");
        nlohmann::json sj;
        std::string error;
        const fs::path scorePath = tracks / "levels" / (level + ".score.json");
        if (!engine::JsonFile::read(scorePath, scorePath.string(), sj, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        auto score = Score::fromJson(sj, error);
        // A score from a newer synthesiser may carry sound fields this one does not know; the
        // notes' times do not depend on them.
        std::vector<std::string> ignored;
        for (std::smatch m; !score && ignored.size() < 1000;) {
            static const std::regex inInstrument("instrument '([^']+)': unknown field '([^']+)'");
            static const std::regex atTop("^(?:score: )?unknown field '([^']+)'");
            // A newer kind of pitched voice: its notes start where the score says all the same.
            static const std::regex newVoice("instrument '([^']+)': field 'type': is one of");
            if (std::regex_search(error, m, inInstrument) && sj["instruments"].contains(m[1].str()))
                sj["instruments"][m[1].str()].erase(m[2].str());
            else if (std::regex_search(error, m, newVoice) && sj["instruments"].contains(m[1].str()))
                sj["instruments"][m[1].str()]["type"] = "tone";
            else if (std::regex_search(error, m, std::regex("^'accents' must be")) &&
                     sj["accents"].is_object())
                for (auto it = sj["accents"].begin(); it != sj["accents"].end();)
                    it = it.key() == "instrument" || it.key() == "beatsFrom" ? std::next(it)
                                                                             : sj["accents"].erase(it);
            else if (std::regex_search(error, m, atTop) && sj.contains(m[1].str()))
                sj.erase(m[1].str());
            else
                break;
            ignored.push_back(m.str());
            error.clear();
            score = Score::fromJson(sj, error);
        }
        if (!ignored.empty())
            std::printf("  %s: score read past %zu field(s) or voice(s) this synthesiser does not know\n",
                        level.c_str(), ignored.size());
        if (!score) {
            std::fprintf(stderr, "%s: %s\n", scorePath.c_str(), error.c_str());
            return 1;
        }
        // The accent the music plays on every turn of its level is a hit like any other.
        if (!score->accentsFrom.empty()) {
            const fs::path beatsPath = scorePath.parent_path() / score->accentsFrom;
            nlohmann::json bj;
            if (!engine::JsonFile::read(beatsPath, beatsPath.string(), bj, error)) {
                std::fprintf(stderr, "%s: accents: %s\n", scorePath.c_str(), error.c_str());
                return 1;
            }
            std::vector<double> beats;
            const double offsetBeats = bj.value("musicOffset", 0.0) * score->tempo / 60.0;
            for (const char* key : {"turnBeats", "markerTurnBeats"})
                if (bj.contains(key) && bj[key].is_array())
                    for (const auto& b : bj[key])
                        if (b.is_number()) beats.push_back(b.get<double>() + offsetBeats);
            score->addAccents(beats);
        }
        // Best of three: the analysis and the three builds, on this thread alone.
        double cpu = 1e9, analyseCpu = 1e9;
        TrackAnalysis a;
        std::array<std::string, 3> scenes;
        std::array<nlohmann::ordered_json, 3> lists;
        for (int rep = 0; rep < reps; ++rep) {
            const double c0 = threadCpu();
            const bool heard = TrackAnalyser::analyse(audio, {}, a, error);
            const double c1 = threadCpu();
            if (!heard || !TrackImporter::build(a, a.audioHash, scenes, lists, error)) {
                std::fprintf(stderr, "%s: %s\n", level.c_str(), error.c_str());
                return 1;
            }
            cpu = std::min(cpu, threadCpu() - c0);
            analyseCpu = std::min(analyseCpu, c1 - c0);
        }
        allCpu += cpu;
        allAnalyseCpu += analyseCpu;
        allSeconds += a.seconds;

        std::vector<double> drums, all = score->onsetTimes();
        for (const Score::Note& n : score->notes) {
            auto in = score->instruments.find(n.instrument);
            if (in != score->instruments.end() && in->second.onset && !in->second.pitched() &&
                n.velocity >= 0.3)
                drums.push_back(n.beat * score->secondsPerBeat());
        }
        std::sort(drums.begin(), drums.end());
        drums.erase(std::unique(drums.begin(), drums.end()), drums.end());
        all.erase(std::unique(all.begin(), all.end()), all.end());
        // A detection is right when it hears any note that starts audibly, hats and bass notes
        // too: the score's onset flag says where a turn may sit, not what can be heard. Swells
        // (pads, risers) and near-silent voices have no start to hear.
        std::vector<double> heard;
        for (const Score::Note& n : score->notes) {
            auto in = score->instruments.find(n.instrument);
            if (in != score->instruments.end() && in->second.attack <= 0.02 &&
                in->second.type != Instrument::Type::Riser && n.velocity * in->second.gain >= 0.01 &&
                n.velocity >= 0.3)
                heard.push_back(n.beat * score->secondsPerBeat());
        }
        std::sort(heard.begin(), heard.end());
        heard.erase(std::unique(heard.begin(), heard.end()), heard.end());
        const double recall =
            double(matched(drums, a.onsets, 0.010)) / double(std::max<std::size_t>(1, drums.size()));
        const double precision =
            double(matched(a.onsets, heard, 0.010)) / double(std::max<std::size_t>(1, a.onsets.size()));
        const double f = 2 * precision * recall / std::max(1e-9, precision + recall);
        if (std::getenv("IMPORT_BENCH_DEBUG")) {
            for (std::size_t i = 0; i < a.onsets.size(); ++i) {
                const double t = a.onsets[i];
                auto it = std::lower_bound(heard.begin(), heard.end(), t);
                double d = 1e9;
                if (it != heard.end()) d = *it - t;
                if (it != heard.begin() && std::fabs(*(it - 1) - t) < std::fabs(d)) d = *(it - 1) - t;
                if (std::fabs(d) > 0.010) {
                    std::string what;
                    for (const Score::Note& n : score->notes)
                        if (std::fabs(n.beat * score->secondsPerBeat() - t) <= 0.040)
                            what += " " + n.instrument + "@" + std::to_string(n.velocity).substr(0, 4) + "@" +
                                    std::to_string(
                                        int(std::lround((n.beat * score->secondsPerBeat() - t) * 1000)));
                    std::printf("  off %.3f: nearest note start %+.1f ms, attack %.0f ms, strength %.1f;%s\n",
                                t, d * 1000, a.attacks[i], a.strengths[i], what.c_str());
                }
            }
            for (double t : drums)
                if (!near(a.onsets, t, 0.010)) {
                    auto it = std::lower_bound(a.onsets.begin(), a.onsets.end(), t);
                    double d = 1e9;
                    if (it != a.onsets.end()) d = *it - t;
                    if (it != a.onsets.begin() && std::fabs(*(it - 1) - t) < std::fabs(d)) d = *(it - 1) - t;
                    std::string what;
                    for (const Score::Note& n : score->notes)
                        if (std::fabs(n.beat * score->secondsPerBeat() - t) <= 0.002)
                            what += " " + n.instrument + "@" + std::to_string(n.velocity).substr(0, 4);
                    std::printf("  missed drum %.3f: nearest detection %+.1f ms;%s\n", t, d * 1000,
                                what.c_str());
                }
            for (int d = 0; d < 3; ++d)
                for (double t : LevelDraft::turns(lists[std::size_t(d)]))
                    if (!near(all, t, 0.010)) std::printf("  turn off onset d%d %.3f\n", d, t);
        }
        std::size_t turns = 0, onOnset = 0;
        for (const auto& list : lists)
            for (double t : LevelDraft::turns(list)) ++turns, onOnset += near(all, t, 0.010) ? 1 : 0;
        std::printf("%-10s %8.1f %8.3f %8.0f %7.2f %9.2f %8.2f %9.3f %9.3f %7.3f %9zu/%zu %6.1f %6.1f\n",
                    level.c_str(), a.seconds, cpu, a.seconds / cpu, a.bpm, score->tempo,
                    100 * (a.bpm - score->tempo) / score->tempo, f, recall, precision, onOnset, turns,
                    a.loudness, a.truePeak);
    }
    std::printf(
        "all: %.1f s of music in %.2f s of one core (%.2f s of it analysis): %.0fx real time (goal 100x)\n",
        allSeconds, allCpu, allAnalyseCpu, allSeconds / allCpu);
    if (!menu) return 0;

    // The menu's frames while a worker imports a track, against the menu alone.
    auto store = engine::PreferenceStore::inMemory();
    engine::PreferenceStore::setCurrent(store.get());
    if (!engine::SceneManager::instance().loadScene("Menu2")) {
        std::fprintf(stderr, "the menu did not load\n");
        return 1;
    }
    // The longest frame, and the 99.9th percentile: on a shared machine one frame in thousands
    // is held up by the system, import or not.
    double p999 = 0;
    auto frameWorst = [&p999](int frames, const std::function<bool()>& more) {
        std::vector<double> ms;
        for (int i = 0; i < frames || more(); ++i) {
            const auto t0 = Clock::now();
            engine::Engine::instance().frame(1.0 / 60);
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
        if (ms.empty()) return 0.0;
        std::sort(ms.begin(), ms.end());
        p999 = ms[std::min(ms.size() - 1, ms.size() * 999 / 1000)];
        return ms.back();
    };
    frameWorst(30, [] { return false; });
    // Alone at the same pace and for as many frames as the import takes, so the system's own
    // hold-ups weigh the same in both.
    int aloneFrames = 0;
    const double alone = frameWorst(0, [&aloneFrames] {
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        return ++aloneFrames < 1200;
    });
    const double aloneP999 = p999;
    const fs::path data = fs::temp_directory_path() / ("import_bench_" + std::to_string(::getpid()));
    std::atomic<bool> done{false};
    std::thread worker([&] {
        // As the game's import queue runs it.
        engine::ThreadPriority::lowerCurrent();
        TrackImporter::import(data, tracks / "audio/levels/Cube.ogg");
        done = true;
    });
    int frames = 0;
    const double during = frameWorst(0, [&] {
        // About a frame's pace, as the menu runs, so the worker shares the core as it would.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        return ++frames < 100000 && !done.load();
    });
    const double duringP999 = p999;
    worker.join();
    fs::remove_all(data);
    std::printf(
        "menu frame: longest %.2f ms (99.9%%: %.2f) while a track is analysed (%d frames), %.2f ms (%.2f) "
        "alone"
        " (goal 4 ms)\n",
        during, duringP999, frames, alone, aloneP999);
    engine::Engine::instance().reset();
    engine::PreferenceStore::setCurrent(nullptr);
    return 0;
}
