#include "game/frontend/Backdrop.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/UiGroup.h"

TONVIA_COMPONENT(Backdrop);

void Backdrop::describe(engine::TypeBuilder<Backdrop>& t) { t.field("onClick", &Backdrop::onClick); }

void Backdrop::onPointerClick(const engine::PointerEventData&) {
    // Under a group that does not take presses (a closing page), the backdrop does nothing.
    if (isActiveAndEnabled() && engine::UiGroup::effectiveInteractable(sceneObject())) onClick.invoke();
}
