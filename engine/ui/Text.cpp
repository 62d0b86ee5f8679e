/*
 * Registers the Text component and lists the members that type-driven code can reach by name.
 */
#include "engine/ui/Text.h"

#include "engine/core/TypeRegistry.h"

namespace engine {

TONVIA_COMPONENT(Text);

void Text::describe(TypeBuilder<Text>& t) {
    // text_ is private, so this entry goes through the getter and setter.
    t.property("text", &Text::text, &Text::setText)
        .field("color", &Text::color)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment)
        .field("raycastTarget", &Text::raycastTarget)
        .field("outlineColor", &Text::outlineColor)
        .field("outlineWidth", &Text::outlineWidth)
        .field("shadowColor", &Text::shadowColor)
        .field("shadowOffset", &Text::shadowOffset);
}

}  // namespace engine
