/*
 * Collects the contact points Bullet finds between one body and its trigger partners.
 * needsCollision rejects a pair by its flags before any contact is computed, and addSingleResult
 * then turns each point within slop into a TouchHit appended to the caller's vector, which must
 * outlive the collector.
 */
#include "engine/physics/backend/OverlapCollector.h"

#include "engine/physics/backend/BodyFlags.h"

namespace engine {

OverlapCollector::OverlapCollector(const btCollisionObject* self, float slop, std::vector<TouchHit>& out)
    : self_(self), slop_(slop), out_(out) {}

bool OverlapCollector::needsCollision(btBroadphaseProxy* proxy) const {
    auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return other != self_ && BodyFlags::triggerPair(self_->getUserIndex2(), other->getUserIndex2());
}

btScalar OverlapCollector::addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int,
                                           int, const btCollisionObjectWrapper* wrap1, int, int) {
    // Distance is negative in overlap: with a slop of 0.01, -0.1 is kept and 0.02 is dropped.
    if (point.getDistance() > slop_) return 0;
    // Bullet's normal points from body 1 towards body 0.
    bool selfIsFirst = wrap0->getCollisionObject() == self_;
    const btCollisionObject* other = selfIsFirst ? wrap1->getCollisionObject() : wrap0->getCollisionObject();
    TouchHit hit;
    hit.other = static_cast<std::uint32_t>(other->getUserIndex());
    hit.fraction = 1;
    hit.point = bullet::fromBt((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * btScalar(0.5));
    hit.normal = bullet::fromBt(selfIsFirst ? point.m_normalWorldOnB : -point.m_normalWorldOnB);
    // One body can add several entries, one per contact point.
    out_.push_back(hit);
    return 0;
}

}  // namespace engine
