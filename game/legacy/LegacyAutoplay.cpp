/*
 * Plays an older level without a person at the controls and reports how the run went. play() sorts
 * the stored turn times, starts the level, then calls the given step function frame by frame and
 * taps when the music reaches each turn. After the run it steps on for a while and only then reads
 * the cube's counters into the result.
 */
#include "game/legacy/LegacyAutoplay.h"

#include <algorithm>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "game/authoring/LevelBeats.h"
#include "game/legacy/cube.h"
#include "game/legacy/showPercentage.h"

namespace Tonvia_Old {

bool LegacyAutoplay::handles() {
    return engine::World::current().findObjectOfType<showPercentage>(true) != nullptr;
}

LevelAutoplay::Result LegacyAutoplay::play(const std::function<void()>& step, double dt, double limitSeconds,
                                           double settleSeconds, int missTap) {
    LevelAutoplay::Result r;
    auto& world = engine::World::current();
    LevelBeats* beats = world.findObjectOfType<LevelBeats>(true);
    if (!beats) {
        r.error = "the level stores no turn times (no LevelBeats)";
        return r;
    }
    // A sorted copy: the loop walks the times with one index, and the level's own list keeps its
    // order.
    std::vector<float> turns = beats->turnTimes;
    std::sort(turns.begin(), turns.end());
    // One step before the lookup gives the scene a frame in which to set up its HUD and cube.
    step();
    showPercentage* hud = world.findObjectOfType<showPercentage>();
    cube* line = hud ? hud->playerCube() : nullptr;
    if (!line) {
        r.error = "the level has no playable legacy cube";
        return r;
    }
    // The steps can destroy the cube, so it is held as a Ref and tested again each round.
    engine::Ref<cube> player(line);
    // The start control, as a player would press it.
    engine::SceneObject* start = world.find("StartButton");
    if (engine::Button* b = start ? start->getComponent<engine::Button>() : nullptr)
        b->click();
    else
        hud->startLevel();

    std::size_t next = 0;
    for (double t = 0; t < limitSeconds; t += dt) {
        if (!player || !player->isAlive || player->GameOver) break;
        engine::AudioSource* music = player->source.get();
        if (music && player->isPlayed && next < turns.size()) {
            // The tap is read in the next frame's update, which moves the cube one more step.
            const double ahead = music->time() + 1.5 * dt * music->pitch();
            // With dt 0.02 and pitch 1 the lead is 0.03 s, so a turn at 10.00 is tapped from 9.97
            // on.
            if (ahead >= turns[next]) {
                // A missed tap still advances `next`; otherwise the loop would wait on that turn
                // for good.
                if (int(next) != missTap) engine::Input::tap();
                ++next;
            }
        }
        step();
        ++r.frames;
    }
    // The cube shows its result only after a delay, so 3 s at a dt of 0.25 adds 12 steps.
    for (int i = 0; i < int(settleSeconds / dt); ++i) step();
    if (!player) {
        r.error = "the legacy cube went away during the run";
        return r;
    }
    showPercentage* h = player->hud();
    r.ended = !player->isAlive || player->GameOver;
    r.percentage = player->percentage;
    r.crowns = player->starCollected;
    r.totalCrowns = h ? h->totalStars : 0;
    r.gems = player->coinCollected;
    r.totalGems = h ? h->totalCoins : 0;
    r.stars = player->starCount;
    r.taps = int(turns.size());
    r.timeScale = engine::Time::timeScale();
    r.pitch = player->source ? player->source->pitch() : 1.0f;
    return r;
}

}  // namespace Tonvia_Old
