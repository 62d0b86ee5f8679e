// How long a level's music takes to decode when the level loads: a 2-minute stereo OGG at
// 44.1 kHz, the length of our longest track.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/backend/SndfileCodec.h"

namespace {

constexpr int kRate = 44100;
constexpr double kSeconds = 120.0;

// Chords and a beat rather than a pure tone, so the encoder has something like music to chew on.
std::vector<float> synthesise() {
    const auto frames = size_t(kSeconds * kRate);
    std::vector<float> out(frames * 2);
    const double chord[] = {220.0, 277.18, 329.63, 440.0};
    for (size_t f = 0; f < frames; ++f) {
        double t = double(f) / kRate;
        double beat = std::fmod(t, 0.5);
        double kick = std::exp(-beat * 30.0) * std::sin(2 * std::numbers::pi * 60.0 * beat);
        double pad = 0.0;
        for (double hz : chord) pad += std::sin(2 * std::numbers::pi * hz * (1.0 + 0.002 * std::sin(t)) * t);
        out[f * 2] = float(0.15 * pad + 0.4 * kick);
        out[f * 2 + 1] = float(0.15 * pad - 0.4 * kick * 0.8);
    }
    return out;
}

// Written once per run; removed at exit.
const std::string& musicFile() {
    static const std::string path = [] {
        auto p = std::filesystem::temp_directory_path() /
                 ("tonvia-bench-music-" + std::to_string(::getpid()) + ".ogg");
        std::string error;
        if (!engine::SndfileCodec::encode(p.string(), synthesise(), 2, kRate,
                                          engine::AudioFileFormat::OggVorbis, &error))
            std::fprintf(stderr, "cannot write %s: %s\n", p.c_str(), error.c_str());
        return p.string();
    }();
    static const struct Cleanup {
        ~Cleanup() { std::filesystem::remove(path); }
    } cleanup;
    return path;
}

void decodeTwoMinuteOgg(benchmark::State& state) {
    const std::string& path = musicFile();
    double seconds = 0.0;
    for (auto _ : state) {
        auto clip = engine::AudioClip::load(path);
        if (!clip) {
            state.SkipWithError("the clip did not load");
            return;
        }
        seconds = clip->lengthSeconds();
        benchmark::DoNotOptimize(clip->samples().data());
    }
    state.counters["clipSeconds"] = seconds;
    state.counters["fileMB"] = double(std::filesystem::file_size(path)) / 1e6;
}
BENCHMARK(decodeTwoMinuteOgg)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A frame's audio clock with the voices a level plays at once: music plus a handful of effects.
void silentClockFrame(benchmark::State& state) {
    engine::AudioEngine audio;
    auto clip = engine::AudioClip::fromSamples(std::vector<float>(kRate * 2 * 10), 2, kRate, "bed");
    for (int i = 0; i < 8; ++i) {
        auto v = audio.createVoice();
        audio.setClip(v, clip);
        audio.setLoop(v, true);
        audio.play(v);
    }
    for (auto _ : state) audio.update(1.0 / 60.0);
}
BENCHMARK(silentClockFrame);

}  // namespace

BENCHMARK_MAIN();
