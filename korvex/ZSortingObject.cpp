/*
 * Moves the object to exactly the position it is handed; the sorter passes x and y back unchanged,
 * so only depth differs.
 */
#include "korvex/ZSortingObject.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace KorvexUtils {

TONVIA_COMPONENT(ZSortingObject);

void ZSortingObject::describe(engine::TypeBuilder<ZSortingObject>& t) {
    t.op("SetZSortingOrder", &ZSortingObject::SetZSortingOrder);
}

void ZSortingObject::SetZSortingOrder(float x, float y, float z) { transform().setPosition({x, y, z}); }

}  // namespace KorvexUtils
