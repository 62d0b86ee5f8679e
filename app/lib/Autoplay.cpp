// Plays a level perfectly: taps at the turn times stored in its content and reports the run.
#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "app/lib/AppSetup.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/sim/SimSession.h"
#include "engine/ui/Button.h"
#include "game/authoring/LevelBeats.h"
#include "game/level/GameManager.h"
#include "game/motion/Utilities.h"
#include "game/progress/PlayerPrefKeys.h"

namespace {

// The five levels know their key; a test level plays under Beginning's.
LevelName levelOf(const std::string& scene) {
    for (int i = 0; i <= 4; ++i)
        if (Utilities::ParseLevelNameToSceneName(static_cast<LevelName>(i)) == scene) return static_cast<LevelName>(i);
    return LevelName::Beginning;
}

std::string fraction(int a, int b) { return std::to_string(a) + "/" + std::to_string(b); }

}  // namespace

bool autoplay(engine::SimSession& session, const std::string& scene, int difficulty);

bool autoplay(engine::SimSession& session, const std::string& scene, int difficulty) {
    engine::PreferenceStore& prefs = session.prefs();
    prefs.setString(PlayerPrefKeys::CUR_LEVEL_KEY,
                    Utilities::GenerateKey(-1, levelOf(scene), static_cast<LevelDifficulty>(difficulty)));
    std::string error;
    if (!engine::SceneManager::instance().loadScene(scene, &error)) {
        session.print({{"error", error}});
        return false;
    }
    auto& world = engine::World::current();
    LevelBeats* beats = world.findObjectOfType<LevelBeats>(true);
    if (!beats) {
        session.print({{"error", "scene '" + scene + "' stores no turn times (no LevelBeats)"}});
        return false;
    }
    std::vector<float> turns = beats->turnTimes;
    std::sort(turns.begin(), turns.end());
    session.frames(1);
    if (!GameManager::instance) {
        session.print({{"error", "scene '" + scene + "' has no GameManager"}});
        return false;
    }
    // The start control, as a player would press it.
    engine::SceneObject* start = world.find("StartButton");
    if (engine::Button* b = start ? start->getComponent<engine::Button>() : nullptr)
        b->click();
    else
        GameManager::instance->startLevel();

    const double dt = 1.0 / 60;
    std::size_t next = 0;
    double limit = 600;  // seconds of game time; a level that never ends is an error
    for (double t = 0; t < limit; t += dt) {
        GameManager* gm = GameManager::instance.get();
        if (!gm) break;
        if (gm->gameOver) break;
        engine::AudioSource* music = gm->musicSource.get();
        if (music && gm->isPlayed && next < turns.size()) {
            // The tap is read in the next frame's update, which sees this frame's music time
            // and moves the cube one more step: tap when that step reaches the beat.
            double ahead = music->time() + dt * music->pitch();
            if (ahead + 0.5 * dt * music->pitch() >= turns[next]) {
                engine::Input::tap();
                ++next;
            }
        }
        session.frames(1);
    }
    // Let the end of the run write its records.
    session.frames(int(3.0 / dt));
    GameManager* gm = GameManager::instance.get();
    if (!gm) {
        session.print({{"error", "the level controller went away during the run"}});
        return false;
    }
    nlohmann::ordered_json line = {{"autoplay", scene},
                                   {"difficulty", difficulty},
                                   {"percentage", gm->levelPercentage},
                                   {"crowns", fraction(gm->starsCollected, gm->totalStarsInLevel)},
                                   {"gems", fraction(gm->coinsCollected, gm->totalCoinsInLevel)},
                                   {"stars", gm->levelStarsEarned}};
    session.printLine(line.dump());
    if (!gm->gameOver) session.print({{"error", "the run of '" + scene + "' did not end"}});
    return gm->gameOver;
}

int runAutoplay(const AppOptions& opts, engine::SimSession& session) {
    return autoplay(session, opts.autoplay, opts.difficulty) ? 0 : 1;
}

void addAutoplayCommand(engine::SimSession& session) {
    // {"autoplay": "TestShort", "difficulty": 0} inside a script.
    session.extraCommands["autoplay"] = [&session](const nlohmann::json& c) {
        if (!c["autoplay"].is_string()) {
            session.print({{"error", "\"autoplay\" needs a scene name"}});
            return false;
        }
        int difficulty = c.value("difficulty", 0);
        if (difficulty < 0 || difficulty > 2) {
            session.print({{"error", "\"difficulty\" is 0, 1 or 2"}});
            return false;
        }
        return autoplay(session, c["autoplay"].get<std::string>(), difficulty);
    };
}
