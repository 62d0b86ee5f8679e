#pragma once

#include <string>

namespace engine {

class SceneObject;

// Ready-made objects: a unit cube that draws and collides, as debris and quick props need.
class Primitive {
public:
    // A new active object in the active scene with a cube MeshRenderer and a unit BoxCollider.
    static SceneObject* createCube(std::string name = "Cube");
};

}  // namespace engine
