/*
 * Gathers what a swept box meets: Bullet asks needsCollision about a candidate first, and a hit on
 * one that passes reaches addSingleResult, which appends it to the caller's list, unsorted.
 */
#include "engine/physics/backend/SweepCollector.h"

#include "engine/physics/backend/BodyFlags.h"

namespace engine {

// The list is held by reference, so it must outlive the collector, and earlier entries stay in it.
SweepCollector::SweepCollector(const btCollisionObject* self, std::vector<TouchHit>& out)
    : self_(self), out_(out) {}

bool SweepCollector::needsCollision(btBroadphaseProxy* proxy) const {
    auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return other != self_ && BodyFlags::triggerPair(self_->getUserIndex2(), other->getUserIndex2());
}

btScalar SweepCollector::addSingleResult(btCollisionWorld::LocalConvexResult& result,
                                         bool normalInWorldSpace) {
    const btCollisionObject* other = result.m_hitCollisionObject;
    // A normal in the other body's frame is only rotated, since a direction takes no translation.
    btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                          : other->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    TouchHit hit;
    hit.other = static_cast<std::uint32_t>(other->getUserIndex());
    hit.fraction = static_cast<float>(result.m_hitFraction);
    // Despite its name, Bullet gives this point in world space.
    hit.point = bullet::fromBt(result.m_hitPointLocal);
    hit.normal = bullet::fromBt(normal);
    out_.push_back(hit);
    // Leaving the closest fraction at 1 keeps Bullet reporting every hit, not just nearer ones.
    return m_closestHitFraction;
}

}  // namespace engine
