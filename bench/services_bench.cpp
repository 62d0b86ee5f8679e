// The services' hot paths: the main-thread job queue fed by eight SDK threads, and what the
// telemetry tuner costs each frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <vector>

#include "game/services/JobQueue.h"
#include "sdk/testing/TelemetryTestDouble.h"

namespace {

void BM_JobQueueEightProducers(benchmark::State& state) {
    const int perProducer = int(state.range(0));
    constexpr int kProducers = 8;
    for (auto _ : state) {
        JobQueue queue;
        std::atomic<int> done{0};
        // A plain long is enough because the jobs run inside runAll, which is called from this
        // thread alone.
        long ran = 0;
        std::vector<std::thread> producers;
        for (int p = 0; p < kProducers; ++p)
            producers.emplace_back([&] {
                for (int i = 0; i < perProducer; ++i) queue.push([&ran] { ++ran; });
                // Counted after the producer's last push, so once done reaches 8 every job is in
                // the queue; the runAll after the joins picks up what the last drain missed.
                done.fetch_add(1);
            });
        while (done.load() < kProducers) queue.runAll();
        for (auto& t : producers) t.join();
        queue.runAll();
        benchmark::DoNotOptimize(ran);
    }
    state.SetItemsProcessed(state.iterations() * kProducers * perProducer);
}
// Wall time is used because the producers' work happens on other threads.
BENCHMARK(BM_JobQueueEightProducers)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TunerRecordFrame(benchmark::State& state) {
    sdk::TelemetryTestDouble tuner;
    tuner.start({});
    sdk::Annotation a;
    a.graphic_level = sdk::Graphic::High;
    tuner.setCurrentAnnotation(a);
    double t = 0.016;
    for (auto _ : state) {
        tuner.recordFrame(t);
        // Sweeps the frame time from 16 ms to about 50 ms in 0.1 ms steps, then starts over, so
        // the recorded values vary.
        t = t < 0.05 ? t + 0.0001 : 0.016;
    }
}
BENCHMARK(BM_TunerRecordFrame);

}  // namespace

BENCHMARK_MAIN();
