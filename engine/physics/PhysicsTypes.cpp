#include "engine/physics/PhysicsTypes.h"

// Written by tools/dev/type_lists.py from the TONVIA_COMPONENT and TONVIA_STATICS
// lines of this layer's files: a type is known to scenes once its layer's list has run.

namespace engine {
void tonviaRegister_BoxCollider();
void tonviaRegister_Collider();
void tonviaRegister_RigidBody();
}  // namespace engine

namespace engine {

void registerPhysicsTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    ::engine::tonviaRegister_BoxCollider();
    ::engine::tonviaRegister_Collider();
    ::engine::tonviaRegister_RigidBody();
}

}  // namespace engine
