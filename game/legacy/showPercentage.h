#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/progress/LevelDifficulty.h"

namespace engine {
template <class T>
class TypeBuilder;
class Camera;
class SceneObject;
class UiGroup;
}  // namespace engine

namespace Tonvia_Old {

class cube;

// Scene set-up and controls of an older level: frame rate, guides, the high or low camera by
// the quality setting, the equipped skin's player cube; the level's data; start, continue,
// restart and home.
class showPercentage : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<showPercentage>& t);

    bool testMode = false;
    engine::Ref<engine::UiGroup> deathPanel;
    engine::Ref<engine::SceneObject> refillPanel;
    engine::Ref<cube> player;
    engine::Ref<engine::SceneObject> heartPanel;
    int levelNumber = 0;
    int totalStars = 0;
    int totalCoins = 0;
    engine::Ref<engine::Camera> highCam;
    engine::Ref<engine::Camera> lowCam;
    LevelDifficulty diff = LevelDifficulty::Easy;
    std::string levelName;
    engine::Ref<engine::SceneObject> guides;
    engine::Ref<engine::SceneObject> playerRef;
    // One player cube per skin: "Normal", "Zeus", "Headphone".
    std::vector<engine::Ref<engine::SceneObject>> skin;

    void awake() override;

    void startLevel();
    void HeartPanel();
    void ClosePanel();
    void takeCheckPoint();
    void RestartLevel();
    void returnHome();

    // The legacy controller of the chosen cube; null when the scene has none.
    cube* playerCube() const;

private:
    void chooseCamera();
    void chooseSkin();
    void followChosenCube();

    bool started_ = false;
    bool leaving_ = false;
};

}  // namespace Tonvia_Old
