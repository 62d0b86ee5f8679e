/*
 * Registers the camera's bloom and anti-aliasing switches under their field names; the component
 * only holds values.
 */
#include "engine/render/PostProcessLayer.h"

#include "engine/core/TypeRegistry.h"

namespace engine {

TONVIA_COMPONENT(PostProcessLayer);

void PostProcessLayer::describe(TypeBuilder<PostProcessLayer>& t) {
    t.field("bloom", &PostProcessLayer::bloom).field("antialiasing", &PostProcessLayer::antialiasing);
}

}  // namespace engine
