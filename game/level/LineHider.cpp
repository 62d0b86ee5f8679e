/*
 * Renames its object to the line-hide trigger name at start, whatever the scene called it, and
 * exposes one flag it does not read itself.
 */
#include "game/level/LineHider.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/level/CubeTriggers.h"

TONVIA_COMPONENT(LineHider);

void LineHider::describe(engine::TypeBuilder<LineHider>& t) {
    t.field("hideCurrentLine", &LineHider::hideCurrentLine);
}

void LineHider::start() { sceneObject().setName(std::string(CubeTriggers::LINE_HIDE_TRIGGER)); }
