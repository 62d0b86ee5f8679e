/*
 * Gives Collider its box geometry and registers size and centre as properties that go through the
 * setters.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/TypeRegistry.h"

namespace engine {

TONVIA_COMPONENT(BoxCollider);

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
    t.base<Collider>()
        .property("size", &BoxCollider::size, &BoxCollider::setSize)
        .property("center", &BoxCollider::center, &BoxCollider::setCenter);
}

void BoxCollider::setSize(Vector3 s) {
    size_ = s;
    // Must come after the store, because shapeChanged() reads the new value back through
    // fillShape() to update the body.
    shapeChanged();
}

void BoxCollider::setCenter(Vector3 c) {
    center_ = c;
    shapeChanged();
}

void BoxCollider::fillShape(Vector3& size, Vector3& center) const {
    size = size_;
    center = center_;
}

}  // namespace engine
