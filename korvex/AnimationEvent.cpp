/*
 * Lets an animation invoke one of the bound event lists by index; an index outside the list is
 * logged with the object's path and nothing is invoked.
 */
#include "korvex/AnimationEvent.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/log/Log.h"

namespace KorvexUtils {

TONVIA_COMPONENT(AnimationEvent);

void AnimationEvent::describe(engine::TypeBuilder<AnimationEvent>& t) {
    t.field("customEvents", &AnimationEvent::customEvents)
        .op("anim_CustomEvent", &AnimationEvent::anim_CustomEvent);
}

void AnimationEvent::anim_CustomEvent(std::int32_t eventIndex) {
    // With two events, indexes 0 and 1 pass while -1 and 2 are refused.
    if (eventIndex < 0 || std::size_t(eventIndex) >= customEvents.size()) {
        engine::Log::error("AnimationEvent on '" + sceneObject().path() + "': no custom event " +
                           std::to_string(eventIndex) + " (it has " + std::to_string(customEvents.size()) +
                           ")");
        return;
    }
    customEvents[std::size_t(eventIndex)].invoke();
}

}  // namespace KorvexUtils
