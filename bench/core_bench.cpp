// Frame-loop overhead: the cost of walking objects and routines, with nothing else going on.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/World.h"

namespace {

// Times Engine::frame on the shared engine instance while it holds only objects with an empty
// update, or one object running endless routines. Each benchmark resets the engine before filling
// it and again after its timed loop, so objects and routines from one run don't add to the cost of
// the next.
class Empty : public engine::Behaviour {
public:
    void update() override {}
};

void BM_FrameWithEmptyBehaviours(benchmark::State& state) {
    auto& engine = engine::Engine::instance();
    engine.reset();
    for (int i = 0; i < state.range(0); ++i) engine::SceneObject::create("o")->addComponent<Empty>();
    // One untimed frame first, so work done once for newly added components stays out of the
    // measurement.
    engine.frame(1.0 / 60);
    for (auto _ : state) engine.frame(1.0 / 60);
    state.counters["objects"] = double(state.range(0));
    engine.reset();
}
BENCHMARK(BM_FrameWithEmptyBehaviours)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);

engine::Routine spin() {
    for (;;) co_await engine::nextFrame();
}

void BM_FrameWithRunningRoutines(benchmark::State& state) {
    auto& engine = engine::Engine::instance();
    engine.reset();
    auto* runner = engine::SceneObject::create("runner")->addComponent<Empty>();
    for (int i = 0; i < state.range(0); ++i) engine::RoutineScheduler::current().start(*runner, spin());
    for (auto _ : state) engine.frame(1.0 / 60);
    state.counters["routines"] = double(state.range(0));
    engine.reset();
}
BENCHMARK(BM_FrameWithRunningRoutines)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
