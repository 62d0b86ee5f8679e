/*
 * Prepares an older level's scene as it awakes, then answers the calls that start, continue,
 * restart or leave a run. The set-up picks a camera, then a skin's cube, and last points the
 * cameras at that cube; the chosen object is kept in playerRef, through which later calls reach
 * the cube component. Two latches, started_ and leaving_, stop a repeated press from acting twice.
 * The checkpoint lives in static members of cube, which outlast the scene's objects, so setting or
 * clearing them is what makes a reload a continue or a fresh start.
 */
#include "game/legacy/showPercentage.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiGroup.h"
#include "game/camera/camPos.h"
#include "game/frontend/SceneLoader.h"
#include "game/frontend/changeGraphics.h"
#include "game/legacy/UIManager.h"
#include "game/legacy/cube.h"
#include "game/progress/ItemData.h"
#include "game/progress/PlayerPrefKeys.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsController.h"

namespace Tonvia_Old {

TONVIA_COMPONENT(showPercentage);

namespace {

constexpr int kFrameRate = 60;
constexpr const char* kHighScenery = "High";
constexpr const char* kMenuScene = "Menu2";

// The analytics component is looked up on the AdsManager's own object. The result is null without
// an AdsManager or when its object lacks the component, so callers must test it.
AnalyticsController* analytics() {
    return AdsManager::instance ? AdsManager::instance->sceneObject().getComponent<AnalyticsController>()
                                : nullptr;
}

// The scene is loaded again by its own name. Without a SceneLoader instance nothing is loaded.
void reloadActiveScene() {
    if (SceneLoader::instance)
        SceneLoader::instance->loadScene(engine::SceneManager::instance().activeScene().name());
}

}  // namespace

// Ties the quoted names to members and operations. playerRef is listed too, but whatever it held
// before awake() is replaced there by the cube of the equipped skin.
void showPercentage::describe(engine::TypeBuilder<showPercentage>& t) {
    t.field("testMode", &showPercentage::testMode)
        .field("deathPanel", &showPercentage::deathPanel)
        .field("refillPanel", &showPercentage::refillPanel)
        .field("player", &showPercentage::player)
        .field("heartPanel", &showPercentage::heartPanel)
        .field("levelNumber", &showPercentage::levelNumber)
        .field("totalStars", &showPercentage::totalStars)
        .field("totalCoins", &showPercentage::totalCoins)
        .field("highCam", &showPercentage::highCam)
        .field("lowCam", &showPercentage::lowCam)
        .field("diff", &showPercentage::diff)
        .field("levelName", &showPercentage::levelName)
        .field("guides", &showPercentage::guides)
        .field("playerRef", &showPercentage::playerRef)
        .field("skin", &showPercentage::skin)
        .op("startLevel", &showPercentage::startLevel)
        .op("HeartPanel", &showPercentage::HeartPanel)
        .op("ClosePanel", &showPercentage::ClosePanel)
        .op("takeCheckPoint", &showPercentage::takeCheckPoint)
        .op("RestartLevel", &showPercentage::RestartLevel)
        .op("returnHome", &showPercentage::returnHome);
}

void showPercentage::awake() {
    engine::Time::setTargetFrameRate(kFrameRate);
    // The default of 1 means a player with no stored choice keeps the guides; a stored 0 hides
    // them.
    if (engine::PreferenceStore::current().getInt(PlayerPrefKeys::GUIDES, 1) == 0 && guides)
        guides->setActive(false);
    // The order matters for the last two steps: followChosenCube() reads the playerRef that
    // chooseSkin() sets.
    chooseCamera();
    chooseSkin();
    followChosenCube();
}

void showPercentage::chooseCamera() {
    const bool high = changeGraphics::isHigh;
    if (engine::SceneObject* scenery = engine::World::current().find(kHighScenery))
        scenery->setActive(high);
    else
        engine::Log::error("showPercentage: object '" + sceneObject().path() +
                           "': the scene has no active object named \"High\"; the scenery stays as it is");
    struct Choice {
        engine::Camera* cam;
        bool main;
        const char* field;
    };
    // Both cameras go through the same steps with opposite flags. With isHigh false, highCam
    // becomes "Untagged" and inactive, while lowCam gets "MainCamera" and is switched on.
    for (const Choice& c : {Choice{highCam.get(), high, "highCam"}, Choice{lowCam.get(), !high, "lowCam"}}) {
        if (!c.cam) {
            engine::Log::error("showPercentage: object '" + sceneObject().path() + "' field '" + c.field +
                               "' is not set; that camera is skipped");
            continue;
        }
        engine::SceneObject& o = c.cam->sceneObject();
        // The tag is rewritten on the unused camera as well, so the two never both keep
        // "MainCamera" from the scene.
        o.setTag(c.main ? "MainCamera" : "Untagged");
        o.setActive(c.main);
    }
}

void showPercentage::chooseSkin() {
    // Nothing equipped yet (the scene played before any loader started) is the default skin.
    const std::string equipped = SceneLoader::skinEquipped.empty() ? "Normal" : SceneLoader::skinEquipped;
    // An index into skin, whose order must therefore be Normal, Zeus, Headphone.
    int chosen = 0;
    if (equipped == "Zeus") {
        chosen = 1;
    } else if (equipped == "Headphone") {
        chosen = 2;
    } else if (equipped != "Normal") {
        // Every cube left on would play at once, each spending a cube: the first skin plays alone.
        engine::Log::warning("showPercentage: unknown skin \"" + equipped +
                             "\"; playing the first skin's cube");
    }
    // Covers both a list that is too short and an unset entry. For "Headphone" with two cubes,
    // chosen is 2, the test 2 < 2 fails, pick is null and the code falls back to skin[0].
    engine::SceneObject* pick = chosen < int(skin.size()) ? skin[std::size_t(chosen)].get() : nullptr;
    if (!pick) {
        // A scene without that skin's cube plays with the first one rather than none.
        engine::Log::error("showPercentage: object '" + sceneObject().path() +
                           "' field 'skin': no cube for \"" + equipped + "\" (entry " +
                           std::to_string(chosen) + "); playing the first skin's cube");
        pick = skin.empty() ? nullptr : skin[0].get();
    }
    // All cubes go off before the pick goes on, since the pick is itself in the list and would
    // otherwise be switched off again.
    for (auto& s : skin)
        if (s) s->setActive(false);
    if (pick) pick->setActive(true);
    playerRef = pick;
    if (!playerRef)
        engine::Log::error("showPercentage: object '" + sceneObject().path() + "' field 'skin' has no cubes");
}

// The cameras trail whichever cube plays; all skins' cubes start at one place.
void showPercentage::followChosenCube() {
    if (!playerRef) return;
    // The inactive camera is set up too; a camera without a camPos component is left alone.
    for (engine::Camera* cam : {highCam.get(), lowCam.get()}) {
        if (!cam) continue;
        if (auto* follow = cam->sceneObject().getComponent<camPos>()) {
            // The object and its transform are two separate fields and must name the same cube.
            follow->player = playerRef;
            follow->playerTransform = &playerRef->transform();
        }
    }
}

cube* showPercentage::playerCube() const { return playerRef ? playerRef->getComponent<cube>() : nullptr; }

void showPercentage::startLevel() {
    // One run per load: a second press would turn the cube again.
    if (started_) return;
    cube* c = playerCube();
    if (!c) {
        engine::Log::error("showPercentage: object '" + sceneObject().path() +
                           "': the chosen player cube has no cube component; the run cannot start");
        return;
    }
    // Test mode starts the run without looking at the cube count, telling the UIManager or logging
    // the start.
    if (testMode) {
        started_ = true;
        c->startGame = true;
        c->TakeTurn();
        return;
    }
    // started_ is still false on this path, so a later press can start the run once there are
    // cubes. The count is checked here but not lowered.
    if (ItemData::cubeQty() <= 0) {
        if (refillPanel) refillPanel->setActive(true);
        return;
    }
    started_ = true;
    c->startGame = true;
    c->TakeTurn();
    if (UIManager* ui = sceneObject().getComponent<UIManager>()) ui->startLevel();
    if (AnalyticsController* a = analytics()) a->LogStartLevel(levelName);
}

void showPercentage::HeartPanel() {
    if (heartPanel) heartPanel->setActive(true);
    // The death panel is hidden by its alpha, not deactivated.
    if (deathPanel) deathPanel->setAlpha(0);
}

void showPercentage::ClosePanel() {
    if (heartPanel) heartPanel->setActive(false);
    // The cube that plays, whichever skin; the scene's own player field names one skin only.
    if (cube* c = playerCube())
        c->isAlive = false;
    else if (player)
        player->isAlive = false;
}

// Spends one heart to go on from the checkpoint: with 3 hearts, 2 are stored and the scene
// reloads. With none left, nothing changes.
void showPercentage::takeCheckPoint() {
    const int hearts = ItemData::heartQty();
    // A second press while the reload is on its way must not spend a second heart.
    if (hearts <= 0 || leaving_) return;
    // Set before the heart is written and not cleared in this class's methods, so one component
    // spends at most one heart.
    leaving_ = true;
    engine::PreferenceStore::current().setInt(PlayerPrefKeys::HEARTS, hearts - 1);
    reloadActiveScene();
    cube::checkpointTaken = true;
}

void showPercentage::RestartLevel() {
    // Being static, these would carry the old checkpoint into the reloaded scene if they were not
    // cleared.
    cube::checkpointTaken = false;
    cube::checkpointCount = 0;
    reloadActiveScene();
}

void showPercentage::returnHome() {
    cube::checkpointTaken = false;
    cube::checkpointTime = 0;
    if (SceneLoader::instance) SceneLoader::instance->loadScene(kMenuScene);
    cube::checkpointCount = 0;
}

}  // namespace Tonvia_Old
