#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/progress/LevelName.h"

namespace engine {
template <class T>
class TypeBuilder;
class Animator;
class Button;
class SceneObject;
class Text;
}  // namespace engine
class LevelInfo;
class MusicStopper;

// One level card of the level select: best stars and percentage, the lock, the music excerpt and
// the theme colours it lends the menu while it is selected.
class levelCrowns : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<levelCrowns>& t);

    LevelName level = LevelName::Beginning;
    std::int32_t levelNo = 0;
    std::vector<engine::Ref<engine::SceneObject>> crowns;
    engine::Ref<engine::Text> percentText;
    engine::Ref<engine::SceneObject> levelLock;
    // The looping excerpt of the level's music.
    engine::Ref<MusicStopper> levelMusic;
    engine::Ref<engine::Animator> anim;
    std::shared_ptr<LevelInfo> levelColors;
    engine::Ref<engine::SceneObject> iconEffects;
    std::int32_t crownsCount = 0;
    std::int32_t percentCompleted = 0;
    engine::Ref<engine::Button> levelBtn;
    std::string levelKey;
    bool isLocked = false;
    // Shown instead of the card's controls when the level's scene is not in this build.
    engine::Ref<engine::SceneObject> unavailable;

    LevelName ButtonLevel() const { return level; }
    const std::string& LevelKey() const { return levelKey; }
    // False when the level's scene is missing from the build: the card cannot be played.
    bool available() const { return available_; }
    bool selected() const { return selected_; }

    // Reads the Easy records.
    void awake() override;
    void start() override;

    void SetValues(std::int32_t _stars, std::int32_t _percent);
    void SetLockState(bool state);
    void SetSelectStatus(bool state);
    void onClick_TryNow();

private:
    void refreshButton();
    bool available_ = true;
    bool selected_ = false;
};
