#pragma once

#include "engine/physics/backend/BulletCommon.h"

namespace engine {

// Whether two boxes touch within a slop, where the answer is plain from their faces and edges.
// Bullet's own test rounds each box's edges by its collision margin and costs a GJK and an EPA
// run; near the decision's boundary only Bullet's answer is the one the rest of the step uses,
// so those cases come back Unsure.
enum class BoxTouch { No, Yes, Unsure };

// `a` and `b` are Bullet box objects (their shape a btBoxShape).
BoxTouch boxTouch(const btCollisionObject& a, const btCollisionObject& b, btScalar slop);

}  // namespace engine
