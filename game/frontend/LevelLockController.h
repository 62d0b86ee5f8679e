#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class SceneObject;
class Text;
}  // namespace engine
class levelCrowns;

// Locks every card after the first until the level before it is done at 100 % on any
// difficulty, or its unlock key is set.
class LevelLockController : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<LevelLockController>& t);

    engine::Ref<engine::SceneObject> unlockPopup;
    engine::Ref<engine::Text> unlockMessage;
    // Progress order: Beginning, Garden, Dream, FairyTale, Cube.
    std::vector<engine::Ref<levelCrowns>> levelIcons;

    void start() override;
    void SetupIcons();
    void onClick_UnlockBtn(const std::string& levelRequiredName);
};
