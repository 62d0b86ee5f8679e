// The in-process figures of scripts/bench.sh, one process per sample so that "cold" means a
// fresh process: nothing parsed, decoded or cached yet. Prints one JSON line.
//
//   speed_report load CONTENT SCENE   request to first frame of an asynchronous load, cold and
//                                     then warm, and the longest main-thread frame meanwhile (by
//                                     wall time, with what each phase took, and by the thread's own
//                                     CPU time)
//   speed_report play CONTENT SCENE   the autoplay run's play loop alone, against its music
#include <time.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define SPEED_REPORT_CALLGRIND 1
#endif

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/data/SceneManager.h"
#include "engine/log/Log.h"
#include "engine/modules/EngineModules.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/GameTypes.h"
#include "game/authoring/LevelAutoplay.h"
#include "game/level/GameManager.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kDt = 1.0 / 60;

double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// The main thread's own time: on a shared machine a frame's wall time also holds whatever the
// scheduler gave to others meanwhile (a whole tick, 4 ms, now and then).
double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

struct LoadFigures {
    double toFirstFrameMs = 0;
    double longestFrameMs = 0;
    double longestFrameCpuMs = 0;  // by the main thread's own time
    // Where the longest frame went, phase by phase, in ms.
    std::array<double, std::size_t(engine::Engine::Phase::Count)> longestPhasesMs{};
    int frames = 0;
    bool ok = false;
};

void timeFrame(LoadFigures& f) {
    auto f0 = Clock::now();
    double c0 = threadCpuMs();
    engine::Engine::instance().frame(kDt);
    double ms = msSince(f0);
    f.longestFrameCpuMs = std::max(f.longestFrameCpuMs, threadCpuMs() - c0);
    if (ms <= f.longestFrameMs) return;
    f.longestFrameMs = ms;
    const auto& phases = engine::Engine::instance().phaseTimes();
    for (std::size_t i = 0; i < phases.size(); ++i) f.longestPhasesMs[i] = phases[i] * 1000;
}

std::string phasesJson(const LoadFigures& f) {
    std::string out = "{";
    for (std::size_t i = 0; i < f.longestPhasesMs.size(); ++i) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "%s\"%s\": %.3f", i ? ", " : "",
                      engine::Engine::phaseName(engine::Engine::Phase(i)), f.longestPhasesMs[i]);
        out += buf;
    }
    return out + "}";
}

// Under callgrind (--fair-sched=yes, or the worker starves), every frame counts from zero and
// the activation frame and the one after it are dumped on their own: callgrind.out.PID.1 and .2
// for a cold load.
void dumpFrame(bool keep) {
#ifdef SPEED_REPORT_CALLGRIND
    if (!RUNNING_ON_VALGRIND) return;
    if (keep) {
        CALLGRIND_DUMP_STATS;
    } else {
        CALLGRIND_ZERO_STATS;
    }
#else
    (void)keep;
#endif
}

// As the game loads a level: frames go on while the worker parses; the load lands at a frame's
// activation point, and the figure ends with the first frame that ran the new scene.
LoadFigures loadAsync(const std::string& scene) {
    LoadFigures f;
    auto t0 = Clock::now();
    auto load = engine::SceneManager::instance().loadSceneAsync(scene);
    for (int i = 0; i < 100000 && !load->isDone(); ++i) {
        timeFrame(f);
        ++f.frames;
        dumpFrame(load->isDone());
    }
    timeFrame(f);  // the new scene's second frame
    dumpFrame(true);
    f.toFirstFrameMs = msSince(t0);
    f.ok = load->isDone() && !load->failed();
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 || (std::strcmp(argv[1], "load") != 0 && std::strcmp(argv[1], "play") != 0)) {
        std::fprintf(stderr, "usage: speed_report load|play CONTENT SCENE\n");
        return 2;
    }
    const std::string mode = argv[1], scene = argv[3];
    engine::Log::setMinimumLevel(engine::LogLevel::Error);
    auto store = engine::PreferenceStore::inMemory();
    engine::PreferenceStore::setCurrent(store.get());
    engine::EngineModules::install();
    registerGameTypes();
    engine::SceneManager::instance().install();
    engine::SceneManager::instance().setContentRoot(argv[2]);
    engine::Engine::instance().reset();

    if (mode == "load") {
        LoadFigures cold = loadAsync(scene);
        // The same again in the same process: the files are read and every asset is cached.
        LoadFigures warm = loadAsync(scene);
        std::printf(
            "{\"cold_ms\": %.3f, \"cold_longest_frame_ms\": %.3f, \"warm_ms\": %.3f, "
            "\"warm_longest_frame_ms\": %.3f, \"frames\": %d, \"ok\": %s, \"cold_longest_frame_cpu_ms\": "
            "%.3f, "
            "\"warm_longest_frame_cpu_ms\": %.3f, \"cold_longest_phases_ms\": %s, "
            "\"warm_longest_phases_ms\": %s}\n",
            cold.toFirstFrameMs, cold.longestFrameMs, warm.toFirstFrameMs, warm.longestFrameMs, cold.frames,
            cold.ok && warm.ok ? "true" : "false", cold.longestFrameCpuMs, warm.longestFrameCpuMs,
            phasesJson(cold).c_str(), phasesJson(warm).c_str());
    } else {
        std::string error;
        if (!engine::SceneManager::instance().loadScene(scene, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        auto t0 = Clock::now();
        LevelAutoplay::Result r = LevelAutoplay::play([] { engine::Engine::instance().frame(kDt); }, kDt);
        double ms = msSince(t0);
        GameManager* gm = GameManager::instance.get();
        double music =
            gm && gm->musicSource && gm->musicSource->clip() ? gm->musicSource->clip()->lengthSeconds() : 0;
        std::printf("{\"play_ms\": %.3f, \"music_s\": %.3f, \"percentage\": %d, \"frames\": %d}\n", ms, music,
                    r.percentage, r.frames);
    }
    engine::Engine::instance().reset();
    engine::PreferenceStore::setCurrent(nullptr);
    return 0;
}
