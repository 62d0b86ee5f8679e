/*
 * Describes the camera's fields to the type system by name and looks up the main camera through
 * the current world's tags.
 */
#include "engine/render/Camera.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

TONVIA_COMPONENT(Camera);

void Camera::describe(TypeBuilder<Camera>& t) {
    t.field("backgroundColor", &Camera::backgroundColor)
        .field("fieldOfView", &Camera::fieldOfView)
        .field("orthographic", &Camera::orthographic)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane);
}

Camera* Camera::main() {
    // Nothing is cached, so each call searches again; a tagged object without an enabled camera is
    // passed over for the next.
    for (SceneObject* o : World::current().findAllWithTag("MainCamera"))
        for (Camera* c : o->getComponents<Camera>())
            if (c->enabled()) return c;
    return nullptr;
}

}  // namespace engine
