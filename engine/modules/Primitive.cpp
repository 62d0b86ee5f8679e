/*
 * Assembles a cube by creating a named scene object, then attaching a renderer set to the cube
 * mesh and a box collider.
 */
#include "engine/modules/Primitive.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

SceneObject* Primitive::createCube(std::string name) {
    SceneObject* o = SceneObject::create(std::move(name));
    o->addComponent<MeshRenderer>()->mesh = MeshId::Cube;
    o->addComponent<BoxCollider>();
    return o;
}

}  // namespace engine
