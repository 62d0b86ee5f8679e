/*
 * Registers the light component and exposes its colour and intensity as named fields.
 */
#include "engine/render/Light.h"

#include "engine/core/TypeRegistry.h"

namespace engine {

TONVIA_COMPONENT(Light);

void Light::describe(TypeBuilder<Light>& t) {
    t.field("color", &Light::color).field("intensity", &Light::intensity);
}

}  // namespace engine
