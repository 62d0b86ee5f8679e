/*
 * Runs a level from scene load to result: it starts the run and its music, counts gems and crowns,
 * and saves what was earned. start() prepares a normal run, practice, a replay or a revival at a
 * crown, and startLevel() then sets the cube moving in that mode. Each crown writes a snapshot
 * into static fields, which outlast a scene reload, and SetCheckpoint() puts the cube, camera and
 * music back from them. A run can end twice, by a crash and then a finish, so GameOver() numbers
 * each ending and only the latest may show its result.
 */
#include "game/level/GameManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneObject.h"
#include "engine/core/StaticRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/data/Material.h"
#include "engine/data/SceneManager.h"
#include "engine/log/Log.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGroup.h"
#include "game/authoring/LevelBeats.h"
#include "game/camera/camPos.h"
#include "game/frontend/SceneLoader.h"
#include "game/hud/UIController.h"
#include "game/level/ColourVision.h"
#include "game/level/CubeController.h"
#include "game/level/PracticeRun.h"
#include "game/level/checkpointLoop.h"
#include "game/motion/Utilities.h"
#include "game/progress/ItemData.h"
#include "game/progress/PlayerPrefKeys.h"
#include "game/replay/ReplayFeed.h"
#include "game/replay/ReplayGhost.h"
#include "game/replay/ReplayStore.h"
#include "game/replay/RunRecorder.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsController.h"
#include "korvex/MiscUtils.h"

TONVIA_COMPONENT(GameManager);

engine::Ref<GameManager> GameManager::instance;
// These statics carry a crown's state across a scene reload. StarTaken() fills them, or
// startPractice() from a stored snapshot, and start() reads them only while IsCheckpointTaken is
// set.
int GameManager::checkpointCount = 0;
bool GameManager::IsCheckpointTaken = false;
float GameManager::checkpointTime = 0;
engine::Color GameManager::checkpointFogColor;
float GameManager::checkpointLineSpeed = 0;
engine::Vector3 GameManager::checkpointCamPos;
engine::Quaternion GameManager::checkpointCamRot = engine::Quaternion::identity();

namespace {

constexpr int kFrameRate = 60;
// Seconds between the end of a run and its result or the offer to continue.
constexpr float kResultDelay = 1.2f;
// Volume lost per second: a source at full volume, 1, is silent after 2 seconds.
constexpr float kMusicFadePerSecond = 0.5f;
constexpr const char* kTurnGuides = "TurnObjs";
constexpr const char* kMenuScene = "Menu2";

// The analytics component sits on the ads manager's object, so without an ads manager there is
// none. Callers must test for null.
AnalyticsController* analytics() {
    return AdsManager::instance ? AdsManager::instance->sceneObject().getComponent<AnalyticsController>()
                                : nullptr;
}

std::string activeSceneName() { return engine::SceneManager::instance().activeScene().name(); }

void loadScene(const std::string& name) {
    if (SceneLoader::instance) SceneLoader::instance->loadScene(name);
}

std::string counterText(int taken, int total) { return std::to_string(taken) + "/" + std::to_string(total); }

// Gives null for an index outside the list instead of reading past it. Checkpoint 0 becomes index
// -1, and a scene may list fewer entries than it has crowns; both end up here.
template <class T>
T* at(const std::vector<engine::Ref<T>>& list, int i) {
    return i >= 0 && i < int(list.size()) ? list[std::size_t(i)].get() : nullptr;
}

void registerStatics() {
    using engine::StaticRegistry;
    StaticRegistry::field("GameManager.checkpointCount", &GameManager::checkpointCount);
    StaticRegistry::field("GameManager.IsCheckpointTaken", &GameManager::IsCheckpointTaken);
    StaticRegistry::field("GameManager.checkpointTime", &GameManager::checkpointTime);
    StaticRegistry::field("GameManager.checkpointFogColor", &GameManager::checkpointFogColor);
    StaticRegistry::field("GameManager.checkpointLineSpeed", &GameManager::checkpointLineSpeed);
    StaticRegistry::field("GameManager.checkpointCamPos", &GameManager::checkpointCamPos);
    StaticRegistry::field("GameManager.checkpointCamRot", &GameManager::checkpointCamRot);
    // Published through a getter, so a reader gets the manager of the scene now loaded rather than
    // the one present at registration.
    StaticRegistry::readOnly("GameManager.instance", [] { return GameManager::instance; });
}

}  // namespace

TONVIA_STATICS(GameManager, registerStatics);

void GameManager::describe(engine::TypeBuilder<GameManager>& t) {
    t.field("levelName", &GameManager::levelName)
        .field("levelNumber", &GameManager::levelNumber)
        .field("diff", &GameManager::diff)
        .field("player", &GameManager::player)
        .field("musicSource", &GameManager::musicSource)
        .field("countInSound", &GameManager::countInSound)
        .field("countInBeeps", &GameManager::countInBeeps)
        .field("mainCam", &GameManager::mainCam)
        .field("camController", &GameManager::camController)
        .field("deathPanel", &GameManager::deathPanel)
        .field("refillPanel", &GameManager::refillPanel)
        .field("percentageText", &GameManager::percentageText)
        .field("checkpointPanel", &GameManager::checkpointPanel)
        .field("levelCoinTxt", &GameManager::levelCoinTxt)
        .field("levelStartTxt", &GameManager::levelStartTxt)
        .field("totalStarsInLevel", &GameManager::totalStarsInLevel)
        .field("totalCoinsInLevel", &GameManager::totalCoinsInLevel)
        .field("isPlayed", &GameManager::isPlayed)
        .field("totalMusicTime", &GameManager::totalMusicTime)
        .field("levelPercentage", &GameManager::levelPercentage)
        .field("gameOver", &GameManager::gameOver)
        .field("isHighScore", &GameManager::isHighScore)
        .field("starsCollected", &GameManager::starsCollected)
        .field("coinsCollected", &GameManager::coinsCollected)
        .field("levelStarsEarned", &GameManager::levelStarsEarned)
        .field("checkpointActiveObjs", &GameManager::checkpointActiveObjs)
        .field("checkpointDeactiveObjs", &GameManager::checkpointDeactiveObjs)
        .field("checkpointInfo", &GameManager::checkpointInfo)
        .field("checkpointLocation", &GameManager::checkpointLocation)
        .property("LevelCoinText", &GameManager::LevelCoinText, nullptr)
        .property("LevelStarText", &GameManager::LevelStarText, nullptr)
        .property("MainCam", &GameManager::MainCam, nullptr)
        .property("CamController", &GameManager::CamController, nullptr)
        .property("playerController", &GameManager::playerController, nullptr)
        .property("LevelName", &GameManager::LevelName, nullptr)
        .property("IsGameOver", &GameManager::IsGameOver, nullptr)
        .property("LevelStars", &GameManager::LevelStars, nullptr)
        .op("startLevel", &GameManager::startLevel)
        .op("PlayLevelMusic", &GameManager::PlayLevelMusic)
        .op("UpdatePercentage", &GameManager::UpdatePercentage)
        .op("CoinTaken", &GameManager::CoinTaken)
        .op("StarTaken", &GameManager::StarTaken)
        .op("GameOver", &GameManager::GameOver)
        .op("HideDeathPanel", &GameManager::HideDeathPanel)
        .op("onClick_RestartLevel", &GameManager::onClick_RestartLevel)
        .op("onClick_returnHome", &GameManager::onClick_returnHome)
        .op("ChangeFog", &GameManager::ChangeFog)
        .op("ChangeStartFogDistance", &GameManager::ChangeStartFogDistance)
        .op("SetCheckpoint", &GameManager::SetCheckpoint);
}

// Null when the HUD controller is not on this same object; callers test for that and carry on
// without a HUD.
UIController* GameManager::uiManager() const { return sceneObject().getComponent<UIController>(); }

// Level number 7 gives "gem7". The gem record hangs on the level number alone, while stars and
// percentage are stored under the current level key, which also carries the difficulty.
std::string GameManager::gemKey() const { return "gem" + std::to_string(levelNumber); }

void GameManager::awake() {
    instance = this;
    engine::Time::setTargetFrameRate(kFrameRate);
    // A setting never stored reads as 1, so the turn guides stay visible until the player switches
    // them off.
    if (engine::PreferenceStore::current().getInt(PlayerPrefKeys::GUIDES, 1) == 0) {
        if (engine::SceneObject* guides = engine::World::current().find(kTurnGuides))
            guides->setActive(false);
    }
}

void GameManager::start() {
    ColourVision::applyToLevel(activeSceneName());
    // Replaces whatever the scene file put in these two fields with the main camera and the
    // controller on it.
    mainCam = engine::Camera::main();
    camController = mainCam ? mainCam->sceneObject().getComponent<camPos>() : nullptr;
    HideDeathPanel();
    // Stays 0 without a source or a clip, which UpdatePercentage() checks before dividing by it.
    totalMusicTime = musicSource && musicSource->clip() ? float(musicSource->clip()->lengthSeconds()) : 0.0f;
    writeCrownCounter();
    writeGemCounter();

    // Practice must be prepared before IsCheckpointTaken is tested: for a crown it fills the
    // statics and sets the flag, so practice and a revival share the restore below. The ghost
    // appears only in a normal run from the level's start.
    if (PracticeRun::active()) startPractice();
    if (ReplayFeed::active())
        startWatching();
    else if (!PracticeRun::active() && !IsCheckpointTaken)
        spawnGhost();

    // The flag is good for one load, since SetCheckpoint() clears it at its end. Fog colour and
    // line speed are restored here; position, camera, turn direction and music position are
    // restored there.
    if (IsCheckpointTaken) {
        startCrown_ = checkpointCount;
        engine::RenderSettings::setFogColor(checkpointFogColor);
        if (player) player->cubeSpeed = checkpointLineSpeed;
        engine::Log::info("CheckpointTaken");
        SetCheckpoint(checkpointCount);
    }
}

void GameManager::writeCrownCounter() {
    if (levelStartTxt) levelStartTxt->setText(counterText(starsCollected, totalStarsInLevel));
}

void GameManager::writeGemCounter() {
    if (levelCoinTxt) levelCoinTxt->setText(counterText(coinsCollected, totalCoinsInLevel));
}

// Clearing the alpha only makes the panel invisible; the other two settings keep it from taking
// taps meant for the game.
void GameManager::HideDeathPanel() {
    if (!deathPanel) return;
    deathPanel->setAlpha(0);
    deathPanel->setBlocksRaycasts(false);
    deathPanel->setInteractable(false);
}

// Tries a replay first, then practice, then a normal run, and only the last needs a cube.
// runStarted_ is set in each branch that starts a run but not when the cubes have run out, so the
// start control works again after a refill.
void GameManager::startLevel() {
    // A second press of the start control (or one after the run) must not spend another cube.
    if (runStarted_) return;
    if (ReplayFeed::active()) {
        runStarted_ = true;
        RunRecorder::stop();
        if (UIController* hud = uiManager()) hud->startLevel();
        if (player) player->StartMovement();
        return;
    }
    if (PracticeRun::active()) {
        // Practice is free and reports nothing; from a crown the player gets a bar to catch the beat.
        runStarted_ = true;
        RunRecorder::stop();
        if (UIController* hud = uiManager()) hud->startLevel();
        // From a crown, countIn() starts the cube itself when the bar is over; from the level's
        // start there is nothing to wait for.
        if (PracticeRun::crown() > 0)
            engine::RoutineScheduler::current().start(*this, countIn());
        else if (player)
            player->StartMovement();
        return;
    }
    if (ItemData::cubeQty() <= 0) {
        if (refillPanel) refillPanel->setActive(true);
        return;
    }
    runStarted_ = true;
    {
        // The recording opens before the cube moves, because the cube hands its turning taps to it
        // from then on.
        auto& prefs = engine::PreferenceStore::current();
        RunRecorder::begin(activeSceneName(), prefs.getString(PlayerPrefKeys::CUR_LEVEL_KEY, ""), int(diff),
                           prefs.getFloat(PlayerPrefKeys::SYNC, 0.0f));
    }
    if (player) player->StartMovement();
    if (UIController* hud = uiManager()) {
        // Reached only by a normal run, so practice and replays use up no cube.
        hud->CubeUsed();
        hud->startLevel();
    }
    if (AnalyticsController* a = analytics()) a->LogStartLevel(levelName);
}

// The sign of musicStartTime picks the way in: positive waits that long before playing, zero plays
// at once, and negative plays at once from further into the clip. isPlayed lets the music start
// only once in a run, even after the clip has run out and the source is no longer playing.
void GameManager::PlayLevelMusic(float musicStartTime) {
    if (!musicSource || musicSource->isPlaying() || isPlayed) return;
    if (musicStartTime > 0) {
        // Lets the device get the music going early, so none of its start is lost to the delay.
        musicSource->expectPlay(musicStartTime);
        // The callback holds a Ref and tests it, so it does nothing if the manager is gone when
        // the delay is over.
        engine::Ref<GameManager> self(this);
        KorvexUtils::MiscUtils::DoWithDelay(
            this,
            [self] {
                // Two markers inside one delay would otherwise start the clip twice.
                if (!self || self->isPlayed || !self->musicSource) return;
                self->musicSource->play();
                self->isPlayed = true;
            },
            musicStartTime);
        return;
    }
    musicSource->play();
    isPlayed = true;
    // Moves on from the source's present position instead of setting an absolute one, so a
    // position restored by SetCheckpoint() counts: a crown at 40 s with a start time of -1.5 plays
    // from about 41.5 s.
    if (musicStartTime < 0) musicSource->setTime(musicSource->time() + std::fabs(musicStartTime));
}

void GameManager::UpdatePercentage() {
    // Progress is the share of the clip already played: 45 s of a 180 s clip gives 25. A value of
    // 100 is final, because GameOver() sets it on a finish while the music may still be short of
    // its end, and working it out again would lower it.
    if (levelPercentage != 100 && musicSource && totalMusicTime > 0) {
        // A clip that runs out rewinds to 0; the run keeps the percentage it had reached.
        const bool ranOut = isPlayed && !musicSource->isPlaying();
        // Before the music starts isPlayed is false, so the position is still read, and a run
        // resumed at a crown shows that crown's percentage while it waits.
        if (!ranOut) {
            const float share = musicSource->time() / totalMusicTime * 100.0f;
            levelPercentage = std::clamp(int(engine::Mathf::round(share)), 0, 100);
        }
    }
    // The number is worked out even when there is no text to show it, since the saved record and
    // the choice of result depend on it.
    if (!percentageText) return;
    if (ReplayFeed::active())
        showPercentage("REPLAY " + std::to_string(levelPercentage) + "%");
    else if (!PracticeRun::active())
        showPercentage(std::to_string(levelPercentage) + "%");
    else if (countInBeats_ > 0)
        showPercentage("PRACTICE " + std::to_string(countInBeats_));
    else
        showPercentage("PRACTICE " + std::to_string(levelPercentage) + "%");
}

// The pill is sized for a number: a run's mode word in front of it takes a smaller size, so
// "PRACTICE 100%" stays on one line inside the pill instead of wrapping above it.
void GameManager::showPercentage(std::string text) {
    // Zero means the size has not been read yet. It is taken before the first change, so later
    // calls return to the designed size and never shrink an already reduced one.
    if (percentFontSize_ == 0) percentFontSize_ = percentageText->fontSize;
    // The space is what marks a mode word: "PRACTICE 37%" has one and "37%" has not. A number
    // shown with a space in it would also be made smaller.
    const bool labelled = text.find(' ') != std::string::npos;
    percentageText->fontSize =
        labelled ? std::min(percentFontSize_, kLabelledPercentFontSize) : percentFontSize_;
    percentageText->setText(std::move(text));
}

// Only the mesh is switched off. The object itself stays active so that the particle effect
// beneath it can still play.
void GameManager::hideAndPlay(engine::SceneObject& collectible) {
    if (auto* renderer = collectible.getComponentInChildren<engine::MeshRenderer>())
        renderer->setEnabled(false);
    if (auto* effect = collectible.getComponentInChildren<engine::ParticleEffect>()) effect->play();
}

void GameManager::CoinTaken(engine::Ref<engine::SceneObject> collectibleObj) {
    if (collectibleObj) hideAndPlay(*collectibleObj);
    ++coinsCollected;
    writeGemCounter();
    // Tested for equality, so the completion sequence starts at the gem that reaches the total and
    // not again for a later one. An empty reference still counts as a gem.
    if (coinsCollected == totalCoinsInLevel) {
        if (UIController* hud = uiManager())
            engine::RoutineScheduler::current().start(*this, hud->coinComplete());
    }
}

// Records what a restart at this crown needs. Where the music, player or camera is absent, the
// matching field keeps its earlier value, and the music time is taken only once the music has been
// started.
void GameManager::takeCheckpointSnapshot() {
    if (isPlayed && musicSource) checkpointTime = musicSource->time();
    checkpointFogColor = engine::RenderSettings::fogColor();
    if (player) checkpointLineSpeed = player->cubeSpeed;
    if (camController) checkpointCamPos = camController->cameraOffset;
    if (mainCam) checkpointCamRot = mainCam->transform().rotation();
}

void GameManager::StarTaken(engine::Ref<engine::SceneObject> collectibleObj) {
    // Must come before PracticeRun::remember() below, which is handed these same fields.
    takeCheckpointSnapshot();
    ++starsCollected;
    writeCrownCounter();
    if (collectibleObj) hideAndPlay(*collectibleObj);
    ++checkpointCount;
    // Practice may start here from now on.
    PracticeRun::remember(
        engine::PreferenceStore::current().getString(PlayerPrefKeys::CUR_LEVEL_KEY, ""),
        startCrown_ + starsCollected,
        {checkpointTime, checkpointFogColor, checkpointLineSpeed, checkpointCamPos, checkpointCamRot});
    if (starsCollected == totalStarsInLevel) {
        if (UIController* hud = uiManager())
            engine::RoutineScheduler::current().start(*this, hud->starComplete());
    }
    if (collectibleObj) {
        if (auto* box = collectibleObj->getComponent<engine::BoxCollider>()) {
            // Off at once: the destroy lands at the end of the frame, after the frame's other steps.
            box->setEnabled(false);
            engine::destroy(box);
        }
    }
}

// A finish is accepted even after a crash. A crash is accepted only as the first ending and only
// while the cube still counts as alive, so the caller must report it before clearing isAlive.
// Without a player the cube counts as alive.
void GameManager::GameOver(bool isCompleted) {
    const bool alive = !player || player->isAlive;
    if (alive) {
        if (gameOver && !isCompleted) return;
    } else if (!isCompleted) {
        return;
    }

    if (isCompleted) {
        // Set before endOfRun() starts, which reads it for the third star, the saved record and
        // the choice of result.
        levelPercentage = 100;
        if (percentageText) showPercentage(PracticeRun::active() ? "PRACTICE 100%" : "100%");
        if (AnalyticsController* a = analytics(); a && !PracticeRun::active() && !ReplayFeed::active())
            a->LogLevelComplete(levelName);
    }
    gameOver = true;
    if (camController) camController->camMove = false;
    auto& routines = engine::RoutineScheduler::current();
    // The number lets a waiting ending see that it has been overtaken. If a crash starts pass 1
    // and a finish starts pass 2 within the delay, pass 1 wakes, finds endPasses_ at 2 and leaves
    // the result to pass 2.
    routines.start(*this, endOfRun(++endPasses_));
    routines.start(*this, fadeOutMusic());
}

engine::Routine GameManager::fadeOutMusic() {
    while (musicSource && musicSource->volume() > 0) {
        // The floor of 0 keeps the last step from going negative, and reaching it ends the loop.
        musicSource->setVolume(
            std::max(0.0f, musicSource->volume() - kMusicFadePerSecond * engine::Time::deltaTime()));
        co_await engine::nextFrame();
    }
}

// Records are saved before the wait, so they do not depend on the result being shown. Practice
// leaves at the top and saves nothing; a replay goes on to its result but skips the records, the
// recording and the advert.
engine::Routine GameManager::endOfRun(std::uint64_t pass) {
    if (PracticeRun::active()) {
        practiceEnd(pass);
        co_return;
    }
    const bool watching = ReplayFeed::active();
    if (AnalyticsController* a = analytics(); a && !watching) {
        a->LogDeath(levelName);
        a->LogLevelPercent(levelName, levelPercentage);
    }
    isHighScore = false;
    // Counted afresh on every pass: a finish that lands after a crash must save what the whole
    // run earned, not the crash's stars plus the finish's.
    levelStarsEarned = 0;
    // One star each for all crowns, all gems and a full run: every crown, 30 of 40 gems and 100
    // percent give 2. A total of 0 is met by collecting nothing, so a level without crowns grants
    // that star.
    if (starsCollected == totalStarsInLevel) ++levelStarsEarned;
    if (coinsCollected == totalCoinsInLevel) ++levelStarsEarned;
    if (levelPercentage >= 100) ++levelStarsEarned;
    if (!watching) {
        saveStats();
        RunRecorder::finish(levelPercentage, levelStarsEarned, starsCollected, coinsCollected);
    }

    co_await engine::seconds(kResultDelay);

    // A later pass (a finish after a crash) shows its own result; two would play on top of each
    // other, so once one result sequence is running no later pass starts another.
    if (pass == endPasses_ && !resultRequested_) {
        // A run with no crown has nowhere to continue from, and a completed one has no need to, so
        // both go straight to the result. An open offer to continue is closed first, as it may be
        // left from an earlier crash.
        if (starsCollected <= 0 || levelPercentage >= 100) {
            resultRequested_ = true;
            if (checkpointPanel && checkpointPanel->activeSelf()) checkpointPanel->setActive(false);
            if (UIController* hud = uiManager()) hud->endLevel();
        } else if (watching) {
            // A replay offers no continue: it shows how the run ended.
            resultRequested_ = true;
            if (UIController* hud = uiManager()) hud->endLevel();
        } else if (checkpointPanel) {
            // resultRequested_ stays false here, so a finish that lands while the offer is open
            // can still close it and show its own result.
            checkpointPanel->setActive(true);
        }
    }
    if (!watching) paceInterstitial();
}

// Stars and percentage are kept per level key, gems per level number. A run without stars writes
// no star record.
void GameManager::saveStats() {
    auto& prefs = engine::PreferenceStore::current();
    const std::string levelKey = prefs.getString(PlayerPrefKeys::CUR_LEVEL_KEY, "");
    const std::string starsKey = PlayerPrefKeys::STARS_KEY + levelKey;
    const std::string percentKey = PlayerPrefKeys::PERCENT_KEY + levelKey;

    // Records only rise, compared again inside the write.
    if (levelStarsEarned >= 1 && levelStarsEarned <= 3 && prefs.getInt(starsKey, 0) < levelStarsEarned)
        prefs.raiseInt(starsKey, levelStarsEarned);
    if (prefs.getInt(gemKey(), 0) < coinsCollected) prefs.raiseInt(gemKey(), coinsCollected);
    // Only a better percentage makes a high score; more stars or gems do not. With 60 stored, a
    // run of 60 changes nothing and a run of 61 sets isHighScore.
    if (prefs.getInt(percentKey, 0) < levelPercentage) {
        prefs.raiseInt(percentKey, levelPercentage);
        isHighScore = true;
    }
}

// Easy asks for an advert at every ending. The other difficulties take turns through the stored
// count: 0 becomes 1 with no advert, then 1 goes back to 0 and shows one. The count is kept in the
// preferences, so it carries on across reloads and levels.
void GameManager::paceInterstitial() {
    AdsManager* ads = AdsManager::instance.get();
    if (diff == LevelDifficulty::Easy) {
        if (ads) ads->ShowInterstitialAd();
        return;
    }
    auto& prefs = engine::PreferenceStore::current();
    const int deaths = prefs.getInt(PlayerPrefKeys::DEATH_COUNT, 0);
    engine::Log::info(std::to_string(deaths));
    if (deaths == 1) {
        prefs.setInt(PlayerPrefKeys::DEATH_COUNT, 0);
        if (ads) ads->ShowInterstitialAd();
    } else {
        prefs.setInt(PlayerPrefKeys::DEATH_COUNT, deaths + 1);
    }
}

// Clearing the flag makes the reloaded scene start from the beginning. Practice is left on, so in
// practice startPractice() sets the flag again and returns to the same crown.
void GameManager::onClick_RestartLevel() {
    IsCheckpointTaken = false;
    checkpointCount = 0;
    loadScene(activeSceneName());
}

// Practice and replay outlive the scene, so they are ended here; otherwise the next level opened
// would still be in that mode.
void GameManager::onClick_returnHome() {
    PracticeRun::stop();
    ReplayFeed::stop();
    IsCheckpointTaken = false;
    checkpointTime = 0;
    loadScene(kMenuScene);
    checkpointCount = 0;
}

void GameManager::ChangeFog(bool changeColor, bool changeDistance, float changeTime,
                            engine::Color newFogColor, float newFogDistance) {
    // The fog colour changes over changeTime, while the camera's background takes the new colour
    // at once. Camera::main() stands in when mainCam is empty.
    if (changeColor) {
        Utilities::LerpColor(this, engine::RenderSettings::fogColor(), newFogColor, changeTime, true,
                             nullptr);
        if (engine::Camera* cam = mainCam ? mainCam.get() : engine::Camera::main())
            cam->backgroundColor = newFogColor;
    }
    // The last argument tells the two fog distances apart: true goes with the end distance here,
    // false with the start distance in ChangeStartFogDistance().
    if (changeDistance)
        Utilities::LerpFog(this, engine::RenderSettings::fogEndDistance(), newFogDistance, changeTime, true);
}

// With a changeTime of 2, moving the fog start from 20 out to 50 takes 4 and moving it from 50 in
// to 20 takes 1.
void GameManager::ChangeStartFogDistance(float changeTime, float newFogStartDistance) {
    const float current = engine::RenderSettings::fogStartDistance();
    // Opening the view is slow, closing it in is quick.
    const float duration = newFogStartDistance > current ? 2 * changeTime : 0.5f * changeTime;
    Utilities::LerpFog(this, current, newFogStartDistance, duration, false);
}

// Crowns are numbered from 1 and the scene's lists from 0, so crown 2 uses entry 1 of each list.
// An absent entry skips only its own step; the camera and the music are restored regardless.
void GameManager::SetCheckpoint(int _checkpointCount) {
    const int i = _checkpointCount - 1;
    engine::Log::info("SetCheckpoint: " + std::to_string(_checkpointCount));

    engine::Transform* location = at(checkpointLocation, i);
    if (!location)
        engine::Log::error("SetCheckpoint: no checkpointLocation for " + std::to_string(_checkpointCount));
    if (player && location) {
        // A jump, not a sweep: the crowns and markers between the start and here stay untouched.
        for (engine::Collider* c : player->sceneObject().getComponents<engine::Collider>()) c->markTeleport();
        player->transform().setPositionAndRotation(location->position(), location->rotation());
    }

    const CheckpointInfo* info =
        i >= 0 && i < int(checkpointInfo.size()) ? checkpointInfo[std::size_t(i)].get() : nullptr;
    if (player && info) {
        if (auto* renderer = player->sceneObject().getComponent<engine::MeshRenderer>())
            renderer->setMaterial(info->checkpointLineMat);
    }

    if (engine::SceneObject* show = at(checkpointActiveObjs, i)) {
        engine::Log::info(show->name());
        show->setActive(true);
    }
    if (engine::SceneObject* hide = at(checkpointDeactiveObjs, i)) hide->setActive(false);
    engine::Log::info("SetCheckpoint:Mid ");

    // The first tap after the restart has to follow the track from here, so the location says
    // which way it turns: an odd value heads +X, an even one +Z. Without a checkpointLoop the cube
    // keeps the turn it had.
    if (player && location) {
        if (auto* loop = location->sceneObject().getComponent<checkpointLoop>())
            player->turnLoop = loop->loop;
    }
    if (camController)
        camController->SetupCameraCheckpoint(_checkpointCount, checkpointCamPos, checkpointCamRot);
    checkpointCount = _checkpointCount - 1;
    // Set while the level waits to start, so that PlayLevelMusic() begins from the crown's moment
    // and the percentage already counts from there.
    if (musicSource) musicSource->setTime(checkpointTime);
    IsCheckpointTaken = false;
    engine::Log::info("SetCheckpoint:End ");
}

void GameManager::startPractice() {
    const std::string key = engine::PreferenceStore::current().getString(PlayerPrefKeys::CUR_LEVEL_KEY, "");
    const int crown = PracticeRun::crown();
    // The crown's snapshot is put where a revival finds its own.
    PracticeRun::Snapshot s;
    // Cleared first so that a flag left from an earlier run cannot move a practice from the
    // level's start to a crown. It is set again only when a snapshot for the chosen crown is
    // found.
    IsCheckpointTaken = false;
    if (crown > 0 && PracticeRun::snapshot(key, crown, s)) {
        checkpointCount = crown;
        checkpointTime = s.musicTime;
        checkpointFogColor = s.fogColor;
        checkpointLineSpeed = s.lineSpeed;
        checkpointCamPos = s.camPos;
        checkpointCamRot = s.camRot;
        IsCheckpointTaken = true;
    } else if (crown > 0) {
        engine::Log::warning("Practice: crown " + std::to_string(crown) + " of " + key +
                             " has not been reached; practice starts at the start");
        // Without this startLevel() would still see a crown and count in a bar before a run from
        // the level's start.
        PracticeRun::begin(0);
    }
    // Puts the practice label on the pill before the run begins.
    UpdatePercentage();
}

engine::Routine GameManager::countIn() {
    const LevelBeats* beats = engine::World::current().findObjectOfType<LevelBeats>(true);
    const float bar = PracticeRun::barSeconds(beats ? beats->tapsFor(int(diff)) : std::vector<float>{});
    // A missing source or a pitch of 0 counts as 1, which keeps the division below valid. With a 2
    // s bar and both pitch and time scale at 0.8, a beat is 2 / 4 / 0.8 * 0.8 = 0.5 game seconds,
    // or 0.625 real ones, which is a beat of the slowed music.
    const float pitch = musicSource && musicSource->pitch() > 0 ? musicSource->pitch() : 1.0f;
    // A bar of the music as it will sound, in the game's scaled time.
    const float beat = bar / 4 / pitch * engine::Time::timeScale();
    // The counter is a member because UpdatePercentage() shows it, from "PRACTICE 4" down to
    // "PRACTICE 1". It ends at 0, which brings the percentage back in the call after the loop.
    for (countInBeats_ = 4; countInBeats_ > 0; --countInBeats_) {
        UpdatePercentage();
        if (countInSound) {
            // Stopped first so that a beep longer than a beat starts afresh on the next one.
            countInSound->stop();
            countInSound->play();
            ++countInBeeps;
        }
        co_await engine::seconds(beat);
    }
    UpdatePercentage();
    // The run may have been ended during the count, and then the cube must stay still.
    if (player && !gameOver) player->StartMovement();
}

// Takes the place of the rest of endOfRun() in practice. It reports the attempt, clears the stars
// and the high score so the result claims neither, and writes no record.
void GameManager::practiceEnd(std::uint64_t pass) {
    if (AnalyticsController* a = analytics())
        a->LogPracticeEnd(levelName, int(diff), PracticeRun::crown(), levelPercentage);
    isHighScore = false;
    levelStarsEarned = 0;
    // A death in practice offers the same start again at once: no continue, no pause.
    if (pass != endPasses_ || resultRequested_) return;
    resultRequested_ = true;
    // The offer to continue must not cover the result.
    if (checkpointPanel && checkpointPanel->activeSelf()) checkpointPanel->setActive(false);
    if (UIController* hud = uiManager()) hud->endLevel();
    if (engine::SceneObject* restart = engine::World::current().find("RestartButton", true)) {
        if (auto* label = restart->getComponentInChildren<engine::Text>())
            label->setText(PracticeRun::againLabel(PracticeRun::crown()));
    }
}

// Recorded taps fit only the level they were made on, so the scene's hash must equal the one
// stored with the replay. If it differs the replay is stopped and the scene stays open as an
// ordinary level, without a ghost.
void GameManager::startWatching() {
    if (RunRecorder::activeSceneHash() != ReplayFeed::replay().sceneHash) {
        engine::Log::warning("Replay: the level '" + activeSceneName() +
                             "' has changed since its best run was made; the run is not played");
        ReplayFeed::stop();
        return;
    }
    // A replay starts by itself, a moment after the level is on screen, through the start control
    // so that its prompt goes as it would for a player.
    engine::Ref<GameManager> self(this);
    KorvexUtils::MiscUtils::DoWithDelay(
        this,
        [self] {
            // Everything is tested again because the level may have closed, the replay may have
            // been stopped or the start control may have been pressed during the delay.
            if (!self || !ReplayFeed::active() || self->runStarted_) return;
            engine::SceneObject* start = engine::World::current().find("StartButton");
            if (engine::Button* b = start ? start->getComponent<engine::Button>() : nullptr)
                b->click();
            else
                self->startLevel();
        },
        1.0f);
}

// The ghost is off unless its setting is stored as 1. It also needs a best run whose path has at
// least two points, since a single point gives no movement to follow.
void GameManager::spawnGhost() {
    auto& prefs = engine::PreferenceStore::current();
    if (prefs.getInt(ReplayGhost::kSettingKey, 0) != 1) return;
    Replay best;
    if (!ReplayStore::best(prefs.getString(PlayerPrefKeys::CUR_LEVEL_KEY, ""), best) || best.path.size() < 2)
        return;
    engine::SceneObject* ghost = engine::SceneObject::create("Ghost");
    // Kept inactive until its music, path and position are set, so that the follower does not run
    // half prepared.
    ghost->setActive(false);
    auto* renderer = ghost->addComponent<engine::MeshRenderer>();
    // The line's own colour, see-through: it reads as the same cube, and not as a gem or the track.
    auto material = std::make_shared<engine::Material>();
    engine::MeshRenderer* own = player ? player->sceneObject().getComponent<engine::MeshRenderer>() : nullptr;
    // Without a player or a material to copy from, a fixed colour is used.
    const engine::Color line =
        own && own->sharedMaterial() ? own->sharedMaterial()->color : engine::Color(1, 0.5f, 0.3f);
    // Written to the ghost's own new material. Setting this alpha on the cube's shared material
    // would make the cube see-through too.
    material->color = {line.r, line.g, line.b, 0.45f};
    renderer->setSharedMaterial(material);
    ghost->transform().setLocalScale({0.9f, 0.9f, 0.9f});
    auto* follower = ghost->addComponent<ReplayGhost>();
    follower->music = musicSource;
    follower->path = best.path;
    const auto& first = best.path.front();
    // A path point holds x, y and z at indexes 1 to 3. Placing the ghost on the first point keeps
    // it from showing at the origin before the follower moves it.
    ghost->transform().setPosition({float(first[1]), float(first[2]), float(first[3])});
    ghost->setActive(true);
}
