/*
 * Works out a UI element's rectangle inside its parent from anchors, pivot, anchored position and
 * size delta, and registers those five values as properties with their getters and setters.
 */
#include "engine/core/RectTransform.h"

#include "engine/core/TypeRegistry.h"

namespace engine {

TONVIA_COMPONENT(RectTransform);

void RectTransform::describe(TypeBuilder<RectTransform>& t) {
    t.base<Transform>()
        .property("anchorMin", &RectTransform::anchorMin, &RectTransform::setAnchorMin)
        .property("anchorMax", &RectTransform::anchorMax, &RectTransform::setAnchorMax)
        .property("pivot", &RectTransform::pivot, &RectTransform::setPivot)
        .property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::setAnchoredPosition)
        .property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::setSizeDelta);
}

RectTransform::Rect RectTransform::rectIn(Vector2 parentSize) const {
    float minX = anchorMin_.x * parentSize.x, maxX = anchorMax_.x * parentSize.x;
    float minY = anchorMin_.y * parentSize.y, maxY = anchorMax_.y * parentSize.y;
    // The size delta adds to the span between the anchors: anchors 0 and 1 in a parent 200 wide
    // with a delta of -20 give 180, while equal anchors leave the delta as the whole size.
    float w = (maxX - minX) + sizeDelta_.x;
    float h = (maxY - minY) + sizeDelta_.y;
    // The pivot sits at the anchors' reference point plus the anchored position.
    float refX = minX + (maxX - minX) * pivot_.x + anchoredPosition_.x;
    float refY = minY + (maxY - minY) * pivot_.y + anchoredPosition_.y;
    return {refX - w * pivot_.x, refY - h * pivot_.y, w, h};
}

}  // namespace engine
