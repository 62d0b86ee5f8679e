/*
 * Records one run at a time in file-wide state: begin resets it, tap and sample add to it, and
 * finish fills in the result and offers it to the store. Recording goes on until stop.
 */
#include "game/replay/RunRecorder.h"

#include <cmath>

#include "engine/data/AtomicFile.h"
#include "engine/data/SceneData.h"
#include "engine/data/SceneManager.h"
#include "game/replay/ReplayStore.h"

namespace {

bool on = false;
// Once false, it stays so until the next begin, and finish offers nothing.
bool placeable = true;
Replay run;

}  // namespace

// The scene file as it is now: a replay of an older layout would play a different level.
std::string RunRecorder::activeSceneHash() {
    auto& scenes = engine::SceneManager::instance();
    const auto data = scenes.activeScene().data();  // a copy: activeScene() is a value
    if (!data) return "";
    std::string bytes;
    if (!engine::AtomicFile::read((scenes.contentRoot() / data->file).string(), bytes)) return "";
    return Replay::hashOf(bytes);
}

void RunRecorder::begin(const std::string& scene, const std::string& levelKey, int difficulty, float sync) {
    run = Replay{};
    run.scene = scene;
    run.levelKey = levelKey;
    run.difficulty = difficulty;
    run.sync = sync;
    run.sceneHash = activeSceneHash();
    placeable = !run.sceneHash.empty();
    on = true;
}

void RunRecorder::stop() { on = false; }

bool RunRecorder::recording() { return on; }

void RunRecorder::tap(double musicTime, bool musicPlaying) {
    if (!on) return;
    // Replay::fromText refuses taps that go back in time, so one such tap rules out the whole run.
    if (!musicPlaying || (!run.taps.empty() && musicTime < run.taps.back())) {
        placeable = false;
        return;
    }
    run.taps.push_back(musicTime);
}

void RunRecorder::sample(double musicTime, double x, double y, double z) {
    // After a sample at 5.0, one at 5.05 is skipped and one at 5.12 kept. Times before the last
    // sample are skipped too.
    if (!on || (!run.path.empty() && musicTime < run.path.back()[0] + 0.1)) return;
    // Rounds to thousandths, 1.23456 to 1.235, for shorter numbers in the file; taps keep full
    // precision.
    auto mm = [](double v) { return std::round(v * 1000) / 1000; };
    run.path.push_back({mm(musicTime), mm(x), mm(y), mm(z)});
}

void RunRecorder::finish(int percentage, int stars, int crowns, int gems) {
    if (!on || !placeable) return;
    run.percentage = percentage;
    run.stars = stars;
    run.crowns = crowns;
    run.gems = gems;
    // The run stays open, so a later finish offers it again with its newer result and any taps
    // added since.
    ReplayStore::offer(run);
}

const Replay& RunRecorder::current() { return run; }
