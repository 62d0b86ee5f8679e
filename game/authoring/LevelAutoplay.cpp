#include "game/authoring/LevelAutoplay.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "game/authoring/LevelBeats.h"
#include "game/level/CubeController.h"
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
    // The turn guides mark where each tap turns, one per tap time in order. Tapping as the cube
    // reaches its guide keeps it on the line the level was built around: taps timed by the music
    // alone land up to a frame early or late each, and over a couple of hundred turns those slips
    // add up sideways, as they would for a player who never looks at the track.
    std::vector<engine::Vector3> corners;
    engine::SceneObject* guides = world.find("TurnObjs", true);
    if (guides && guides->transform().childCount() == beats->turnTimes.size()) {
        for (float t : turns) {
            auto it = std::find(beats->turnTimes.begin(), beats->turnTimes.end(), t);
            if (it == beats->turnTimes.end()) {
                corners.clear();
                break;
            }
            corners.push_back(
                guides->transform().getChild(std::size_t(it - beats->turnTimes.begin()))->position());
        }
    }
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
    bool musicSeen = false;
    for (double t = 0; t < limitSeconds; t += dt) {
        GameManager* gm = GameManager::instance.get();
        if (!gm || gm->gameOver) break;
        engine::AudioSource* music = gm->musicSource.get();
        if (music) r.pitch = music->pitch();
        if (music && gm->isPlayed && !musicSeen) {
            // A run from a crown starts in the middle of the music: the taps before it were made.
            musicSeen = true;
            while (next < turns.size() && turns[next] < music->time() - 0.1f) ++next;
        }
        if (music && gm->isPlayed && next < turns.size()) {
            // The tap is read in the next frame's update, which sees this frame's music time
            // and moves the cube one more step: tap when that step reaches the beat.
            bool due = music->time() + 1.5 * dt * music->pitch() >= turns[next];
            const CubeController* cube = gm->player.get();
            if (corners.size() == turns.size() && cube) {
                // The next frame's step takes the cube's centre to within half a step of the guide.
                const engine::Transform& tr = cube->sceneObject().transform();
                const float step = cube->cubeSpeed * float(dt) * engine::Time::timeScale();
                const engine::Vector3 to = corners[next] - tr.position();
                const float along = engine::Vector3::dot(to, tr.forward());
                // A guide off to the side lies past a turn the level makes itself: wait for it.
                const float aside = std::fabs(to.x * tr.forward().z - to.z * tr.forward().x);
                due = aside < 1.0f && along <= 1.5f * step;
            }
            if (due) {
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
    r.readEnd(*gm);
    return r;
}

void LevelAutoplay::Result::readEnd(const GameManager& gm) {
    ended = gm.gameOver;
    percentage = gm.levelPercentage;
    crowns = gm.starsCollected;
    totalCrowns = gm.totalStarsInLevel;
    gems = gm.coinsCollected;
    totalGems = gm.totalCoinsInLevel;
    stars = gm.levelStarsEarned;
}
