/*
 * Gives its object the activation trigger's name at start and switches two objects when its
 * operation is called.
 */
#include "game/level/MakeActive.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/level/CubeTriggers.h"

TONVIA_COMPONENT(MakeActive);

void MakeActive::describe(engine::TypeBuilder<MakeActive>& t) {
    t.field("activeObj", &MakeActive::activeObj)
        .field("deactiveObj", &MakeActive::deactiveObj)
        .op("ActivateAndDeactivate", &MakeActive::ActivateAndDeactivate);
}

void MakeActive::start() { sceneObject().setName(std::string(CubeTriggers::ACTIVATER_TRIGGER)); }

void MakeActive::ActivateAndDeactivate() {
    // Each reference is tested alone, so a marker may only show or only hide.
    if (activeObj) activeObj->setActive(true);
    if (deactiveObj) deactiveObj->setActive(false);
}
