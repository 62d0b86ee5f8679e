/*
 * Moves a widget with the pointer and, for a button, turns interactable off once the drag has gone
 * far enough, then on again when it ends. start caches the rect transform that the drag handlers
 * use; without one they move nothing. onBeginDrag stores the position from which onDrag measures
 * the distance.
 */
#include "korvex/DraggableUI.h"

#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"

namespace KorvexUtils {

TONVIA_COMPONENT(DraggableUI);

void DraggableUI::describe(engine::TypeBuilder<DraggableUI>& t) {
    t.field("uiType", &DraggableUI::uiType)
        .field("dragThreshold", &DraggableUI::dragThreshold)
        .field("beginDragPos", &DraggableUI::beginDragPos);
}

void DraggableUI::start() {
    canvas = sceneObject().getComponentInParent<engine::Canvas>();
    rectTransform = sceneObject().transformAs<engine::RectTransform>();
}

void DraggableUI::setButton(bool interactable) {
    if (uiType != UIType::Button) return;
    auto* button = sceneObject().getComponent<engine::Button>();
    if (!button) {
        engine::Log::error("Draggable UI is of type Button with no Button Component Attached!");
        return;
    }
    button->interactable = interactable;
}

void DraggableUI::onBeginDrag(const engine::PointerEventData&) {
    if (rectTransform) beginDragPos = rectTransform->anchoredPosition();
}

void DraggableUI::onDrag(const engine::PointerEventData& e) {
    if (!rectTransform) return;
    // The event's scale is pixels per canvas unit here, the canvas scale factor; screen y is down.
    const float s = e.scale > 0 ? e.scale : 1;
    // With a scale of 2, a delta of 10 right and 6 down moves the widget by (5, -3).
    rectTransform->setAnchoredPosition(rectTransform->anchoredPosition() +
                                       engine::Vector2{e.delta.x / s, -e.delta.y / s});
    // The distance is a straight line from the starting position, and coming back under the
    // threshold does not enable the button before the drag ends.
    if (uiType == UIType::Button &&
        engine::Vector2::distance(rectTransform->anchoredPosition(), beginDragPos) > dragThreshold)
        setButton(false);
}

void DraggableUI::onEndDrag(const engine::PointerEventData&) { setButton(true); }

}  // namespace KorvexUtils
