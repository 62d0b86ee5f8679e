#include "engine/ui/Button.h"

#include "engine/core/SceneObject.h"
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
        .op("click", &Button::click);
}

bool Button::canClick() const {
    return interactable && isActiveAndEnabled() && UiGroup::effectiveInteractable(sceneObject());
}

void (*Button::anyClick)() = nullptr;

void Button::click() {
    if (!canClick()) return;
    onClick.invoke();
    if (anyClick) anyClick();
}

Color Button::currentTint() const {
    if (!canClick()) return disabledColor;
    return pressed_ ? pressedColor : normalColor;
}

void Button::onPointerDown(const PointerEventData&) { pressed_ = canClick(); }
void Button::onPointerUp(const PointerEventData&) { pressed_ = false; }
void Button::onPointerClick(const PointerEventData&) { click(); }
void Button::onDisable() { pressed_ = false; }

}  // namespace engine
