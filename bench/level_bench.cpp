// A whole level played headless, and what a frame costs as the trail grows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/modules/EngineModules.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/MeshRenderer.h"
#include "game/GameTypes.h"
#include "game/authoring/LevelAutoplay.h"
#include "game/level/GameManager.h"

namespace {

// Module install, type registration and the content root happen once per process, held back by the
// static flag; the engine reset runs on every call. Call this before loadScene, which needs the
// content root set here.
void setUp() {
    static bool done = false;
    if (!done) {
        engine::EngineModules::install();
        registerGameTypes();
        engine::SceneManager::instance().install();
        engine::SceneManager::instance().setContentRoot(TONVIA_CONTENT_DIR);
        done = true;
    }
    engine::Engine::instance().reset();
}

// Takes its samples by value, so sorting leaves the caller's frame order alone. The index is p
// times the count, rounded down: 200 samples at p 0.99 give index 198. At p 1 the index would be
// one past the end, so it is clamped to the last sample; an empty list gives 0.
double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}

// Wall time of a perfect run against the music's length; frame cost p50 and p99.
void BM_AutoplayTestLong(benchmark::State& state) {
    auto store = engine::PreferenceStore::inMemory();
    // The setting is a raw pointer into the local store, so it has to be cleared before this
    // function returns and the store is destroyed.
    engine::PreferenceStore::setCurrent(store.get());
    double ratio = 0, p50 = 0, p99 = 0, music = 0;
    for (auto _ : state) {
        setUp();
        engine::SceneManager::instance().loadScene("TestLong");
        std::vector<double> frameMs;
        // The autoplay calls this to advance the game, so each sample covers one engine frame
        // without the autoplay's own work. Its step must match the one passed to play.
        auto step = [&] {
            auto t0 = std::chrono::steady_clock::now();
            engine::Engine::instance().frame(1.0 / 60);
            frameMs.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        };
        auto t0 = std::chrono::steady_clock::now();
        LevelAutoplay::Result r = LevelAutoplay::play(step, 1.0 / 60);
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!r.ended || r.percentage != 100) state.SkipWithError("the autoplay run did not complete");
        GameManager* gm = GameManager::instance.get();
        // Without a manager, source or clip the length falls back to 1, which keeps the division
        // below defined.
        music =
            gm && gm->musicSource && gm->musicSource->clip() ? gm->musicSource->clip()->lengthSeconds() : 1;
        // Below 1 is faster than real time: 60 s of music played in 3 s gives 0.05. These results
        // are overwritten each iteration, so the counters show the last run.
        ratio = wall / music;
        p50 = percentile(frameMs, 0.5);
        p99 = percentile(frameMs, 0.99);
    }
    state.counters["music_s"] = music;
    state.counters["wall_per_music_s"] = ratio;
    state.counters["frame_p50_ms"] = p50;
    state.counters["frame_p99_ms"] = p99;
    engine::Engine::instance().reset();
    engine::PreferenceStore::setCurrent(nullptr);
}
BENCHMARK(BM_AutoplayTestLong)->Unit(benchmark::kMillisecond)->Iterations(3);

// A frame of the level with N finished trail segments lying behind the cube.
void BM_FrameWithTrail(benchmark::State& state) {
    auto store = engine::PreferenceStore::inMemory();
    engine::PreferenceStore::setCurrent(store.get());
    setUp();
    engine::SceneManager::instance().loadScene("TestLong");
    // Runs the level's first frame before the segments are added.
    engine::Engine::instance().frame(1.0 / 60);
    for (int i = 0; i < state.range(0); ++i) {
        auto* seg = engine::SceneObject::create("Line");
        seg->setTag("line");
        // Fifty segments to a row along x, rows one unit apart in z, by integer division: segment
        // 120 sits at x 20, z -198.
        seg->transform().setPosition({float(i % 50), 0.5f, float(i / 50) - 200});
        seg->transform().setLocalScale({1, 1, 3});
        seg->addComponent<engine::BoxCollider>();
        seg->addComponent<engine::MeshRenderer>();
    }
    // Untimed, so one-off work for the new segments stays out of the measured frames.
    engine::Engine::instance().frame(1.0 / 60);
    for (auto _ : state) engine::Engine::instance().frame(1.0 / 60);
    state.counters["segments"] = double(state.range(0));
    engine::Engine::instance().reset();
    engine::PreferenceStore::setCurrent(nullptr);
}
// The two sizes differ by 4990 segments; the difference in time divided by that is the cost of one
// segment.
BENCHMARK(BM_FrameWithTrail)->Arg(10)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
