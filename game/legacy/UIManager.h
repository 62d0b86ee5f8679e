#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/AnimationCurve.h"
#include "game/motion/MyClass.h"

namespace engine {
template <class T>
class TypeBuilder;
class AudioSource;
class Image;
class RectTransform;
class SceneObject;
class Text;
}  // namespace engine

class CubeRefillTimer;
struct HudItems;

namespace Tonvia_Old {

class cube;

// The older levels' HUD: the item counters, the run's cube, the gem and crown ticks and the
// result sequence, with the same timings and places as the current HUD. It reads the run from
// the legacy controller of the chosen cube.
class UIManager : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<UIManager>& t);

    UIManager();

    engine::Ref<engine::SceneObject> items;
    engine::Ref<engine::SceneObject> score;
    engine::Ref<engine::SceneObject> backBtn;
    MyClass myClass;
    engine::Ref<engine::Text> cubeText1;
    engine::Ref<engine::Text> cubeText2;
    engine::Ref<engine::Text> heartText1;
    engine::Ref<engine::Text> heartText2;
    engine::Ref<engine::SceneObject> deadPanel;
    engine::Ref<engine::Text> starText;
    engine::Ref<engine::Text> starText1;
    engine::Ref<engine::RectTransform> starTick;
    engine::Ref<engine::Text> coinText;
    engine::Ref<engine::Text> coinText1;
    engine::Ref<engine::RectTransform> coinTick;
    engine::Ref<engine::Text> percentText;
    engine::Ref<cube> player;
    int percentage = 0;
    engine::Ref<engine::Image> percentFill;
    engine::Ref<engine::SceneObject> Buttons;
    std::vector<engine::Ref<engine::SceneObject>> starImgs;
    std::vector<engine::Ref<engine::AudioSource>> starBeeps;
    engine::Ref<CubeRefillTimer> refiller;

    engine::AnimationCurve bumpCurve;
    engine::AnimationCurve easeCurve;

    void start() override;

    void RefreshItems();
    void startLevel();
    void CubeUsed();
    void HeartUsed();
    [[nodiscard]] engine::Routine coinComplete();
    [[nodiscard]] engine::Routine starComplete();
    void endLevel();
    [[nodiscard]] engine::Routine levelResult(bool isHighScore);
    [[nodiscard]] engine::Routine percentAnim();

private:
    HudItems hud();

    bool continueRequested_ = false;
};

}  // namespace Tonvia_Old
