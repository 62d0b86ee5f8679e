/*
 * Outside a batch, new proxies take Bullet's usual path; within one they are built by hand and
 * listed as fixed, but stay without a tree leaf until the batch ends. Ending it inserts the
 * leaves, then tests them against the rigid bodies. Until then, nothing may read a new proxy's
 * leaf, so the batch must end before any query, move or removal.
 */
#include "engine/physics/backend/BatchBroadphase.h"

namespace engine {

btBroadphaseProxy* BatchBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                int shapeType, void* userPtr, int collisionFilterGroup,
                                                int collisionFilterMask, btDispatcher* dispatcher) {
    if (!batching_ || m_deferedcollide)
        return btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup,
                                             collisionFilterMask, dispatcher);
    // Allocated as Bullet's own proxies are, because the inherited destroyProxy frees it with
    // btAlignedFree.
    auto* proxy = new (btAlignedAlloc(sizeof(btDbvtProxy), 16))
        btDbvtProxy(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
    proxy->m_uniqueId = ++m_gid;
    proxy->leaf = nullptr;
    // Listed with the fixed set, which Bullet's own updates take it out of when it moves.
    proxy->stage = STAGECOUNT;
    proxy->links[0] = nullptr;
    proxy->links[1] = m_stageRoots[STAGECOUNT];
    if (proxy->links[1] != nullptr) proxy->links[1]->links[0] = proxy;
    m_stageRoots[STAGECOUNT] = proxy;
    pending_.push_back(proxy);
    return proxy;
}

std::size_t BatchBroadphase::endBatch(const std::vector<btBroadphaseProxy*>& bodies) {
    // Cleared before the empty check, so a batch that received nothing still ends.
    batching_ = false;
    std::size_t added = pending_.size();
    if (added == 0) return 0;
    // Five proxies go in as 0, 4, 2, 1, 3.
    spreadOrder(pending_.size(), [this](std::size_t j) {
        btDbvtProxy* p = pending_[j];
        p->leaf = m_sets[1].insert(btDbvtVolume::FromMM(p->m_aabbMin, p->m_aabbMax), p);
    });
    for (btDbvtProxy* p : pending_) {
        for (btBroadphaseProxy* body : bodies) {
            auto* b = static_cast<btDbvtProxy*>(body);
            if (!Intersect(b->leaf->volume, p->leaf->volume)) continue;
            m_paircache->addOverlappingPair(b, p);
            ++m_newpairs;
        }
    }
    pending_.clear();
    return added;
}

void BatchBroadphase::rebalance() {
    // Branches of four leaves or fewer are merged bottom up.
    m_sets[0].optimizeTopDown(4);
    m_sets[1].optimizeTopDown(4);
}

}  // namespace engine
