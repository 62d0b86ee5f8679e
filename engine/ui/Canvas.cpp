/*
 * Registers the canvas component and exposes its scaling settings and sorting order by name to the
 * type registry.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/TypeRegistry.h"

namespace engine {

TONVIA_COMPONENT(Canvas);

void Canvas::describe(TypeBuilder<Canvas>& t) {
    t.field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("sortingOrder", &Canvas::sortingOrder);
}

}  // namespace engine
