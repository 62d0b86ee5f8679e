#pragma once

#include <cstdint>

#include "engine/math/Vector3.h"
#include "engine/physics/BodyDesc.h"

class btBoxShape;
class btCollisionObject;
struct btDbvtNode;

namespace engine {

// One slot of the world. The Bullet object holds the pose; desc keeps every other setting, so a
// rigid body can be rebuilt or re-added without losing any of them.
struct BodyRecord {
    BodyDesc desc;
    btCollisionObject* object = nullptr;  // a btRigidBody when desc.hasRigidBody
    btBoxShape* shape = nullptr;
    Vector3 halfExtents;  // exact; Bullet's margin arithmetic can shave an ulp off its own copy
    // A box resized while out of the world keeps its old shape until it goes back in.
    bool shapeStale = false;
    // In the trigger index while a static trigger in the world.
    btDbvtNode* triggerLeaf = nullptr;
    // In the static index while a static collider in the world.
    btDbvtNode* staticLeaf = nullptr;
    std::uint32_t generation = 1;
    bool alive = false;
    bool inWorld = false;
    Vector3 stepStartVelocity;  // for the relative velocity of this step's reports
};

}  // namespace engine
