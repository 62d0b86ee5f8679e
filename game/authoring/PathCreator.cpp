/*
 * Leaves a turn marker beside the object, either on the up arrow while the cube is alive or when
 * another component calls CreateTurn. start() prepares the parent that gathers the markers and has
 * to run first for a newly made parent to be used.
 */
#include "game/authoring/PathCreator.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/data/Template.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "game/level/CubeController.h"

TONVIA_COMPONENT(PathCreator);

void PathCreator::describe(engine::TypeBuilder<PathCreator>& t) {
    t.field("cube", &PathCreator::cube)
        .field("turnParent", &PathCreator::turnParent)
        .field("turnTemplate", &PathCreator::turnTemplate)
        .op("CreateTurn", &PathCreator::CreateTurn);
}

void PathCreator::start() {
    cube = sceneObject().getComponent<CubeController>();
    // When the scene already has a TurnsMain, turnParent keeps the value it was given; if that is
    // unset, CreateTurn leaves its copies unparented.
    if (!engine::World::current().find("TurnsMain", true)) {
        engine::SceneObject* parent = engine::SceneObject::create("TurnsMain");
        turnParent = &parent->transform();
    }
}

void PathCreator::update() {
    if (cube && cube->isAlive && engine::Input::getKeyDown(engine::KeyCode::UpArrow)) {
        engine::Log::info("turn");
        CreateTurn();
    }
}

void PathCreator::CreateTurn() {
    if (!turnTemplate) {
        engine::Log::error("PathCreator: object '" + sceneObject().path() +
                           "' field 'turnTemplate' is not set");
        return;
    }
    // The marker stands one right() vector to the side: from (2, 0, 5) with right (1, 0, 0) it
    // lands at (3, 0, 5).
    const engine::Transform& self = transform();
    engine::SceneObject* copy =
        engine::instantiate(turnTemplate, self.position() + self.right(), self.rotation());
    if (!copy) return;
    if (turnParent) copy->transform().setParent(turnParent.get(), true);
    copy->setActive(false);
}
