#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "game/level/CheckpointInfo.h"
#include "game/progress/LevelDifficulty.h"

namespace engine {
template <class T>
class TypeBuilder;
class AudioSource;
class Camera;
class SceneObject;
class Text;
class Transform;
class UiGroup;
}  // namespace engine

class CubeController;
class UIController;
class camPos;

// The hub of one level run: music and its start, the percentage that follows it, gems and
// crowns, the end of the run with its stars and records, restart and home. One per level scene,
// on the HUD's object. The checkpoint state is static so that a continue's reload keeps it.
// In its own words a "star" is a crown; the 0 to 3 stars a run earns are levelStarsEarned.
class GameManager : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<GameManager>& t);

    // The loaded level's controller; empty when none.
    static engine::Ref<GameManager> instance;

    std::string levelName;  // as reported to analytics
    int levelNumber = 0;    // forms the gem record key "gem<n>"
    LevelDifficulty diff = LevelDifficulty::Easy;
    engine::Ref<CubeController> player;
    engine::Ref<engine::AudioSource> musicSource;   // its clip is the whole level's music
    engine::Ref<engine::AudioSource> countInSound;  // one beep per beat of a practice's count-in
    int countInBeeps = 0;                           // how many it has played in this scene
    engine::Ref<engine::Camera> mainCam;
    engine::Ref<camPos> camController;
    engine::Ref<engine::UiGroup> deathPanel;
    engine::Ref<engine::SceneObject> refillPanel;
    engine::Ref<engine::Text> percentageText;
    engine::Ref<engine::SceneObject> checkpointPanel;  // the continue offer
    engine::Ref<engine::Text> levelCoinTxt;            // gems "taken/total"
    engine::Ref<engine::Text> levelStartTxt;           // crowns "taken/total"
    int totalStarsInLevel = 0;
    int totalCoinsInLevel = 0;
    bool isPlayed = false;
    float totalMusicTime = 0;
    int levelPercentage = 0;
    bool gameOver = false;
    bool isHighScore = false;
    int starsCollected = 0;
    int coinsCollected = 0;
    int levelStarsEarned = 0;
    // Per checkpoint, indexed by checkpoint number - 1.
    std::vector<engine::Ref<engine::SceneObject>> checkpointActiveObjs;
    std::vector<engine::Ref<engine::SceneObject>> checkpointDeactiveObjs;
    std::vector<std::shared_ptr<CheckpointInfo>> checkpointInfo;
    // Crowns passed: the checkpoint a continue restores.
    static int checkpointCount;
    // The next level load is a revived run.
    static bool IsCheckpointTaken;
    static float checkpointTime;
    static engine::Color checkpointFogColor;
    static float checkpointLineSpeed;
    std::vector<engine::Ref<engine::Transform>> checkpointLocation;
    static engine::Vector3 checkpointCamPos;
    static engine::Quaternion checkpointCamRot;

    engine::Ref<engine::Text> LevelCoinText() const { return levelCoinTxt; }
    engine::Ref<engine::Text> LevelStarText() const { return levelStartTxt; }
    engine::Ref<engine::Camera> MainCam() const { return mainCam; }
    engine::Ref<camPos> CamController() const { return camController; }
    // Looked up on every use: the HUD on this same object.
    UIController* uiManager() const;
    engine::Ref<CubeController> playerController() const { return player; }
    const std::string& LevelName() const { return levelName; }
    bool IsGameOver() const { return gameOver; }
    int LevelStars() const { return levelStarsEarned; }

    void awake() override;
    void start() override;

    // The start control. With no cube left it only opens the refill panel.
    void startLevel();
    // > 0 waits that long, 0 starts now, < 0 starts now that far into the clip.
    void PlayLevelMusic(float musicStartTime);
    void UpdatePercentage();
    void CoinTaken(engine::Ref<engine::SceneObject> collectibleObj);
    void StarTaken(engine::Ref<engine::SceneObject> collectibleObj);
    void GameOver(bool isCompleted);
    // (isHighScore, levelPercentage).
    std::pair<bool, int> GetLevelStats() const { return {isHighScore, levelPercentage}; }
    void HideDeathPanel();
    void onClick_RestartLevel();
    void onClick_returnHome();
    void ChangeFog(bool changeColor, bool changeDistance, float changeTime, engine::Color newFogColor,
                   float newFogDistance);
    void ChangeStartFogDistance(float changeTime, float newFogStartDistance);
    // The revival: puts the cube, its colour, the camera, the music and the checkpoint's objects
    // back as they were at crown `_checkpointCount`.
    void SetCheckpoint(int _checkpointCount);

    // The gem record key, "gem" + levelNumber.
    std::string gemKey() const;

private:
    engine::Routine endOfRun(std::uint64_t pass);
    engine::Routine fadeOutMusic();
    void saveStats();
    void paceInterstitial();
    void writeCrownCounter();
    void writeGemCounter();
    void takeCheckpointSnapshot();
    static void hideAndPlay(engine::SceneObject& collectible);
    // Practice: the crown's snapshot in place of a revival's, the count-in, the end.
    void startPractice();
    // A stored best run: played by itself, or raced by its ghost.
    void startWatching();
    void spawnGhost();
    engine::Routine countIn();
    void practiceEnd(std::uint64_t pass);
    int countInBeats_ = 0;
    void showPercentage(std::string text);
    static constexpr int kLabelledPercentFontSize = 32;
    int percentFontSize_ = 0;  // the template's size, read at the first write
    // The crown this run started from (0: the start), so each crown taken knows its number.
    int startCrown_ = 0;

    bool runStarted_ = false;
    // Each end-of-run pass has a number; only the latest one decides what the screen shows.
    std::uint64_t endPasses_ = 0;
    bool resultRequested_ = false;
};
