/*
 * Decides broadphase pairs purely from the flag bits in both objects' second user index, so those
 * must be set before pairing runs.
 */
#include "engine/physics/backend/PairFilter.h"

#include "engine/physics/backend/BodyFlags.h"

namespace engine {

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    auto* a = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
    return BodyFlags::collisionPair(a->getUserIndex2(), b->getUserIndex2());
}

}  // namespace engine
