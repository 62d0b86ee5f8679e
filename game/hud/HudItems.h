#pragma once

#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class AnimationCurve;
class AudioSource;
class Behaviour;
class Image;
class RectTransform;
class SceneObject;
class Text;
}  // namespace engine

class MyClass;

// The counters, layout moves and result sequence the level HUD and the older levels' HUD share.
// A view over one HUD's own fields, made on the spot; the routines copy it, so it stays valid as
// long as the HUD that runs them.
struct HudItems {
    engine::Behaviour& owner;
    const MyClass& myClass;
    engine::Ref<engine::SceneObject>& items;
    engine::Ref<engine::SceneObject>& score;
    engine::Ref<engine::SceneObject>& backBtn;
    engine::Ref<engine::Text>& cubeText1;
    engine::Ref<engine::Text>& cubeText2;
    engine::Ref<engine::Text>& heartText1;
    engine::Ref<engine::Text>& heartText2;
    engine::Ref<engine::SceneObject>& deadPanel;
    engine::Ref<engine::Text>& starText;
    engine::Ref<engine::Text>& coinText;
    engine::Ref<engine::Text>& percentText;
    int& percentage;
    engine::Ref<engine::Image>& percentFill;
    engine::Ref<engine::SceneObject>& Buttons;
    std::vector<engine::Ref<engine::SceneObject>>& starImgs;
    std::vector<engine::Ref<engine::AudioSource>>& starBeeps;
    const engine::AnimationCurve& bumpCurve;
    const engine::AnimationCurve& easeCurve;
    bool& continueRequested;

    // Up to 1 at half time and back to 0: the star pop.
    static engine::AnimationCurve makeBumpCurve();
    // Slow at both ends: the result buttons sliding in.
    static engine::AnimationCurve makeEaseCurve();

    void RefreshItems() const;
    void startLevel() const;
    void CubeUsed() const;
    // True when a heart was spent and the reload asked for; the caller then marks its checkpoint.
    [[nodiscard]] bool HeartUsed() const;
    // The result's score move and counter copies; either source may be missing.
    void showResult(const engine::Text* coinSource, const engine::Text* starSource) const;
    void slide(engine::SceneObject* obj, float x, float y, float duration, float delay,
               const engine::AnimationCurve* curve) const;

    // Runs on whoever starts it, so it holds the HUD by handle and stops once the HUD is gone.
    static engine::Routine celebrate(engine::Ref<engine::Behaviour> hud, const MyClass* myClass,
                                     engine::Ref<engine::Text> counter,
                                     engine::Ref<engine::RectTransform> tick);
    // `stars` is asked when the count-up begins, after the panel has shown.
    static engine::Routine levelResult(HudItems hud, bool isHighScore, std::function<int()> stars);
    static engine::Routine starsAndPercentage(HudItems hud, std::function<int()> stars);

private:
    void popStar(int k) const;
};
