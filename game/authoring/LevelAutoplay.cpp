#include "game/authoring/LevelAutoplay.h"

#include <algorithm>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "game/authoring/LevelBeats.h"
#include "engine/core/Time.h"
#include "game/level/DifficultyController.h"
#include "game/level/GameManager.h"

LevelAutoplay::Result LevelAutoplay::play(const std::function<void()>& step, double dt, double limitSeconds,
                                          double settleSeconds, int missTap) {
    Result r;
    auto& world = engine::World::current();
    LevelBeats* beats = world.findObjectOfType<LevelBeats>(true);
    if (!beats) {
        r.error = "the level stores no turn times (no LevelBeats)";
        return r;
    }
    step();
    // The difficulty controller has chosen its set in the first frame's start calls.
    const DifficultyController* diff = world.findObjectOfType<DifficultyController>(true);
    std::vector<float> turns = beats->tapsFor(diff ? int(diff->currentDiff) : 0);
    std::sort(turns.begin(), turns.end());
    r.taps = int(turns.size());
    r.timeScale = engine::Time::timeScale();
    if (!GameManager::instance) {
        r.error = "the level has no GameManager";
        return r;
    }
    // The start control, as a player would press it.
    engine::SceneObject* start = world.find("StartButton");
    if (engine::Button* b = start ? start->getComponent<engine::Button>() : nullptr)
        b->click();
    else
        GameManager::instance->startLevel();

    std::size_t next = 0;
    for (double t = 0; t < limitSeconds; t += dt) {
        GameManager* gm = GameManager::instance.get();
        if (!gm || gm->gameOver) break;
        engine::AudioSource* music = gm->musicSource.get();
        if (music) r.pitch = music->pitch();
        if (music && gm->isPlayed && next < turns.size()) {
            // The tap is read in the next frame's update, which sees this frame's music time
            // and moves the cube one more step: tap when that step reaches the beat.
            double ahead = music->time() + 1.5 * dt * music->pitch();
            if (ahead >= turns[next]) {
                if (int(next) != missTap) engine::Input::tap();
                ++next;
            }
        }
        step();
        ++r.frames;
    }
    for (int i = 0; i < int(settleSeconds / dt); ++i) step();
    GameManager* gm = GameManager::instance.get();
    if (!gm) {
        r.error = "the level controller went away during the run";
        return r;
    }
    r.ended = gm->gameOver;
    r.percentage = gm->levelPercentage;
    r.crowns = gm->starsCollected;
    r.totalCrowns = gm->totalStarsInLevel;
    r.gems = gm->coinsCollected;
    r.totalGems = gm->totalCoinsInLevel;
    r.stars = gm->levelStarsEarned;
    return r;
}
