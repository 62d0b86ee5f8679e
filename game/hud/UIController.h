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
class FocusScope;
class Image;
class RectTransform;
class SceneObject;
class Text;
}  // namespace engine

class CubeController;
class CubeRefillTimer;
struct HudItems;

// The level's HUD, on the level controller's object: cube and heart counters, the playing
// layout, the gem and crown ticks, the continue and the animated result screen. Every motion
// is a MyClass tween run on this component, in the canvas's reference units.
class UIController : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<UIController>& t);

    UIController();

    engine::Ref<engine::SceneObject> items;
    engine::Ref<engine::SceneObject> score;
    engine::Ref<engine::SceneObject> backBtn;
    MyClass myClass;
    engine::Ref<engine::Text> cubeText1;
    engine::Ref<engine::Text> cubeText2;
    engine::Ref<engine::Text> heartText1;
    engine::Ref<engine::Text> heartText2;
    engine::Ref<engine::SceneObject> deadPanel;  // the result panel, with a ui group
    engine::Ref<engine::Text> starText;
    engine::Ref<engine::Text> starText1;
    engine::Ref<engine::RectTransform> starTick;
    engine::Ref<engine::Text> coinText;
    engine::Ref<engine::Text> coinText1;
    engine::Ref<engine::RectTransform> coinTick;
    engine::Ref<engine::Text> percentText;
    engine::Ref<CubeController> player;
    int percentage = 0;
    engine::Ref<engine::Image> percentFill;
    engine::Ref<engine::SceneObject> Buttons;
    std::vector<engine::Ref<engine::SceneObject>> starImgs;
    std::vector<engine::Ref<engine::AudioSource>> starBeeps;
    engine::Ref<CubeRefillTimer> refiller;
    // On the out-of-cubes card: when the next cube comes, from the refill countdown.
    engine::Ref<engine::Text> refillNextText;
    // The result card's heading, one shown by how the run ended; either may be left out.
    engine::Ref<engine::SceneObject> completeHeading;
    engine::Ref<engine::SceneObject> deathHeading;
    // The cubes, hearts and refill bar: up before the start, on pause, on death and at the end,
    // hidden while the cube runs so the near track stays clear. May be left out.
    engine::Ref<engine::SceneObject> itemsBar;

    // On the result panel of a normal run: PRACTICE and its chooser (the start, crowns 1..3).
    engine::Ref<engine::SceneObject> practiceBtn;
    engine::Ref<engine::SceneObject> practiceChooser;
    std::vector<engine::Ref<engine::SceneObject>> practiceChoices;

    // Up to 1 at half time and back to 0: the star pop.
    engine::AnimationCurve bumpCurve;
    // Slow at both ends: the result buttons sliding in.
    engine::AnimationCurve easeCurve;

    void start() override;
    // Marks the end-of-run screens shown on the frame they become usable (see guardEndScreens),
    // and shows or hides the item bar.
    void update() override;

    // The game loop's pause (focus lost) and resume: no frame runs while paused, so the bar is
    // shown here at once.
    static void setPaused(bool paused);

    void RefreshItems();
    void startLevel();
    void CubeUsed();
    // The continue: one heart, and the level reloads from its last crown.
    void HeartUsed();
    // The out-of-cubes card's advert: five cubes when it runs to its end; the card closes and the
    // run that was asked for starts.
    void onClick_WatchCubeAd();
    // Not started: the caller runs them.
    [[nodiscard]] engine::Routine coinComplete();
    [[nodiscard]] engine::Routine starComplete();
    void endLevel();
    // Practice from the result panel: the chooser shows the start and each crown reached on this
    // level and difficulty; a choice reloads the level as a practice run, for nothing.
    void onClick_Practice();
    void onClick_PracticeFrom(int crown);
    void onClick_ClosePractice();
    [[nodiscard]] engine::Routine levelResult(bool _isHighScore);

    // Seconds after an end-of-run screen (result, continue, out of cubes) becomes usable in which
    // Enter, Space and South press nothing on it: a player still tapping for the run must not
    // press a button that just appeared.
    static constexpr float kEndScreenPressDelay = 1.0f;
    static constexpr int kAdCubes = 5;

private:
    HudItems hud();
    // Every key-driven screen of the scene not usable when the level starts appears at the end
    // of a run: it takes no press in its first second, and its first press shows focus.
    void guardEndScreens();
    struct Guarded {
        engine::Ref<engine::FocusScope> scope;
        bool live = false;
    };
    std::vector<Guarded> endScreens_;

    void showItemsBar();

    bool continueRequested_ = false;
    bool running_ = false;  // a run started here and has not ended
    static bool paused_;
};
