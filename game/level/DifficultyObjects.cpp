/*
 * Switches one difficulty's whole object list on or off, skipping empty references along the way.
 */
#include "game/level/DifficultyObjects.h"

#include "engine/core/SceneObject.h"

void DifficultyObjects::EnableObjects() {
    for (auto& o : diffObjs)
        if (o) o->setActive(true);
}

void DifficultyObjects::DisableObjects() {
    for (auto& o : diffObjs)
        if (o) o->setActive(false);
}
