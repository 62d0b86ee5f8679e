#pragma once

#include <functional>
#include <string>

#include "engine/core/Routine.h"
#include "engine/math/Vector2.h"

namespace engine {
class AudioSource;
class Behaviour;
class RectTransform;
class Text;
class UiGroup;
}  // namespace engine

namespace KorvexUtils {

// User-interface animations, each a frame routine on the `behaviour` the caller passes, stopping
// with that component's object. Callbacks run one frame after the end value is reached; a null
// callback is skipped. A null runner or element starts nothing and returns an empty handle.
class UIUtils {
public:
    UIUtils() = delete;

    // Opacity 0 up past 0.99 (or 1 down below 0.01) at 1 / `time` a second; not snapped at the end.
    static engine::RoutineHandle FadeTransition(engine::Behaviour* behaviour, engine::UiGroup* uiToFade,
                                                bool fadeIn, float time, std::function<void()> action);
    // One character every `_letterInterval` seconds, the sound (if any) for each non-space.
    static void TypeText(engine::Behaviour* _monoBehaviourHandler, engine::Text* _textObject,
                         std::string _typedText, float& typeTime, engine::AudioSource* source,
                         float _letterInterval);
    // At most `maxDistanceDelta` per frame, whatever the frame time.
    static engine::RoutineHandle MoveTowardsUI(engine::Behaviour* behaviour, engine::RectTransform* rect,
                                               engine::Vector2 finalAnchoredPos, float maxDistanceDelta,
                                               std::function<void()> action);
    // The local scale's x and y, or the rectangle's width and height, at `Speed` a second.
    static engine::RoutineHandle ScaleToUI(engine::Behaviour* behaviour, engine::RectTransform* rect,
                                           engine::Vector2 finalAnchoredPos, float Speed, bool IsLocalScale,
                                           std::function<void()> action);
    // The anchored position that puts the element's anchor at the wanted fraction of its canvas.
    static engine::Vector2 CenterAnchoredPos(engine::RectTransform* obj, float desiredCenterX,
                                             float desiredCenterY);
};

}  // namespace KorvexUtils
