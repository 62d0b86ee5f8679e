/*
 * Registers a screen with the event system while it is enabled, and keeps the time that pressDelay
 * is counted from. Both onEnable and markShown restart that time.
 */
#include "engine/ui/FocusScope.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiGroup.h"

namespace engine {

TONVIA_COMPONENT(FocusScope);

void FocusScope::describe(TypeBuilder<FocusScope>& t) {
    t.field("defaultButton", &FocusScope::defaultButton)
        .field("onBack", &FocusScope::onBack)
        .field("modal", &FocusScope::modal)
        .field("focusOnMove", &FocusScope::focusOnMove)
        .field("pressDelay", &FocusScope::pressDelay)
        .field("showFocusFirst", &FocusScope::showFocusFirst)
        .field("pageArea", &FocusScope::pageArea)
        .field("onLeft", &FocusScope::onLeft)
        .field("onRight", &FocusScope::onRight);
}

bool FocusScope::isLive() const {
    return isActiveAndEnabled() && UiGroup::effectiveInteractable(sceneObject());
}

// Unlike onEnable, this forgets the remembered button whatever showFocusFirst says, and does not
// touch the event system's order of scopes.
void FocusScope::markShown() {
    shownAt_ = Time::unscaledTimeAsDouble();
    remembered = {};
}

void FocusScope::onEnable() {
    shownAt_ = Time::unscaledTimeAsDouble();
    // With showFocusFirst off, the remembered button is kept here, so reopening the screen can
    // resume on it.
    if (showFocusFirst) remembered = {};
    EventSystem::current().scopeEnabled(*this);
}
void FocusScope::onDisable() { EventSystem::current().scopeDisabled(*this); }

}  // namespace engine
