#include "game/authoring/LevelAutoplay.h"

#include <algorithm>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "game/authoring/LevelBeats.h"
#include "game/level/GameManager.h"

LevelAutoplay::Result LevelAutoplay::play(const std::function<void()>& step, double dt, double limitSeconds,
                                          double settleSeconds) {
    Result r;
    auto& world = engine::World::current();
    LevelBeats* beats = world.findObjectOfType<LevelBeats>(true);
    if (!beats) {
        r.error = "the level stores no turn times (no LevelBeats)";
        return r;
    }
    std::vector<float> turns = beats->turnTimes;
    std::sort(turns.begin(), turns.end());
    step();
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
        if (music && gm->isPlayed && next < turns.size()) {
            // The tap is read in the next frame's update, which sees this frame's music time
            // and moves the cube one more step: tap when that step reaches the beat.
            double ahead = music->time() + 1.5 * dt * music->pitch();
            if (ahead >= turns[next]) {
                engine::Input::tap();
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
