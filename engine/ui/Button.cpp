/*
 * Decides whether a button may be clicked, runs the click, and reports the tint and pulse phase to
 * draw. Pointer clicks and calls from code meet in click(), which asks canClick() afresh, so a
 * button made non-interactable between press and release does not fire.
 */
#include "engine/ui/Button.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/UiGroup.h"

namespace engine {

TONVIA_COMPONENT(Button);

void Button::describe(TypeBuilder<Button>& t) {
    t.field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .field("normalColor", &Button::normalColor)
        .field("pressedColor", &Button::pressedColor)
        .field("disabledColor", &Button::disabledColor)
        .field("pressEffect", &Button::pressEffect)
        .op("click", &Button::click);
}

bool Button::canClick() const {
    return interactable && isActiveAndEnabled() && UiGroup::effectiveInteractable(sceneObject());
}

void (*Button::anyClick)() = nullptr;
bool (*Button::pressEffectAllowed)() = nullptr;

namespace {
// Start of the latest pulse of any button, which lets anyPulse() answer without visiting buttons;
// negative until the first.
double lastPulseStart = -1;
}

void Button::click() {
    if (!canClick()) return;
    if (pressEffect && pressEffectAllowed && pressEffectAllowed()) {
        pulseStart_ = lastPulseStart = Time::unscaledTimeAsDouble();
    }
    onClick.invoke();
    if (anyClick) anyClick();
}

float Button::pulse() const {
    if (pulseStart_ < 0) return -1;
    // 0.1 s after the click this is 0.4; from 0.25 s on the result is -1.
    double t = (Time::unscaledTimeAsDouble() - pulseStart_) / kPulseSeconds;
    return t >= 0 && t < 1 ? static_cast<float>(t) : -1;
}

bool Button::anyPulse() {
    if (lastPulseStart < 0) return false;
    double since = Time::unscaledTimeAsDouble() - lastPulseStart;
    return since >= 0 && since < kPulseSeconds;
}

Color Button::currentTint() const {
    if (!canClick()) return disabledColor;
    return pressed_ ? pressedColor : normalColor;
}

void Button::onPointerDown(const PointerEventData&) { pressed_ = canClick(); }
void Button::onPointerUp(const PointerEventData&) { pressed_ = false; }
void Button::onPointerClick(const PointerEventData&) { click(); }
// A disabled component gets no release event, so a held button lets go here.
void Button::onDisable() { pressed_ = false; }

}  // namespace engine
