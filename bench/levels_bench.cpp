// The five levels: loading each scene cold (nothing cached) and warm (its assets and templates
// cached from the load before), beside the length of its music; and the synthesiser's render
// time per minute of music.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/data/AssetCache.h"
#include "engine/data/SceneManager.h"
#include "engine/modules/EngineModules.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/GameTypes.h"
#include "game/level/GameManager.h"
#include "tools/synth/Score.h"
#include "tools/synth/Synthesiser.h"

namespace {

// The benchmarks' range argument indexes this array, so DenseRange(0, 4) below has to change along
// with its length.
const char* const kLevels[] = {"Game4", "Game2", "Dream", "FairyTale", "Cube"};

// One-time registration sits behind the static flag, while the engine reset happens on every call,
// so a benchmark can call this again before each load.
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

// Both cases share this body, and only the cold one empties the asset cache before each load. The
// measured part is the scene load plus one frame.
void BM_LoadLevel(benchmark::State& state, bool cold) {
    const std::string scene = kLevels[state.range(0)];
    auto store = engine::PreferenceStore::inMemory();
    engine::PreferenceStore::setCurrent(store.get());
    double music = 0;
    setUp();
    engine::SceneManager::instance().loadScene(scene);  // warms the cache for the warm case
    for (auto _ : state) {
        // The reset and the cache clearing are preparation, so the clock is stopped around them.
        state.PauseTiming();
        setUp();
        if (cold) engine::AssetCache::instance().clear();
        state.ResumeTiming();
        std::string error;
        // The first load above ignores its result; a scene that cannot load is reported here, with
        // the loader's own message.
        if (!engine::SceneManager::instance().loadScene(scene, &error)) state.SkipWithError(error.c_str());
        engine::Engine::instance().frame(1.0 / 60);  // the first frame runs every start
        GameManager* gm = GameManager::instance.get();
        // Zero is a harmless fallback here, since the length is only reported and never divided
        // by.
        music =
            gm && gm->musicSource && gm->musicSource->clip() ? gm->musicSource->clip()->lengthSeconds() : 0;
    }
    state.SetLabel(scene);
    state.counters["music_s"] = music;
    // The engine is reset while the store is still current; only then is the pointer to the local
    // store cleared.
    engine::Engine::instance().reset();
    engine::PreferenceStore::setCurrent(nullptr);
}
void BM_LoadLevelCold(benchmark::State& state) { BM_LoadLevel(state, true); }
void BM_LoadLevelWarm(benchmark::State& state) { BM_LoadLevel(state, false); }
BENCHMARK(BM_LoadLevelCold)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadLevelWarm)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SynthRender(benchmark::State& state) {
    const std::string scene = kLevels[state.range(0)];
    std::ifstream in(std::string(TONVIA_CONTENT_DIR) + "/levels/" + scene + ".score.json");
    std::string error;
    auto score = Score::fromJson(nlohmann::json::parse(in), error);
    // The score has to be tested before it is dereferenced below; on failure the parser's message
    // becomes the benchmark's error.
    if (!score) {
        state.SkipWithError(error.c_str());
        return;
    }
    double seconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        auto samples = Synthesiser::render(*score);
        // Keeps the compiler from discarding a render whose samples are otherwise unused.
        benchmark::DoNotOptimize(samples.data());
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.SetLabel(scene);
    state.counters["music_s"] = score->lengthSeconds();
    // Render seconds divided by the music's minutes: a 90 s track rendered in 3 s gives 3 / 1.5 =
    // 2.
    state.counters["render_s_per_music_min"] = seconds / (score->lengthSeconds() / 60);
}
// One iteration renders a whole track, and the seconds counter holds just that run.
BENCHMARK(BM_SynthRender)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
