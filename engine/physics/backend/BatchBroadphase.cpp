#include "engine/physics/backend/BatchBroadphase.h"

#include <cstddef>
#include <utility>

namespace engine {
namespace {

// Reports what a new proxy's bounds meet, as Bullet's own insert does, but only proxies made
// before it: the later ones of the batch were not there yet when it would have been inserted.
struct EarlierPairs : btDbvt::ICollide {
    btDbvtBroadphase* broadphase = nullptr;
    btDbvtProxy* proxy = nullptr;
    void Process(const btDbvtNode* n) override {
        auto* other = static_cast<btDbvtProxy*>(n->data);
        if (other == proxy || other->m_uniqueId > proxy->m_uniqueId) return;
        btDbvtProxy* a = other;
        btDbvtProxy* b = proxy;
        if (a->m_uniqueId > b->m_uniqueId) std::swap(a, b);
        broadphase->m_paircache->addOverlappingPair(a, b);
        ++broadphase->m_newpairs;
    }
};

std::size_t reverseBits(std::size_t v, unsigned bits) {
    std::size_t r = 0;
    for (unsigned i = 0; i < bits; ++i, v >>= 1) r = (r << 1) | (v & 1);
    return r;
}

}  // namespace

btBroadphaseProxy* BatchBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                                void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                                btDispatcher* dispatcher) {
    if (!batching_ || m_deferedcollide)
        return btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup,
                                             collisionFilterMask, dispatcher);
    auto* proxy = new (btAlignedAlloc(sizeof(btDbvtProxy), 16))
        btDbvtProxy(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
    proxy->stage = m_stageCurrent;
    proxy->m_uniqueId = ++m_gid;
    proxy->leaf = nullptr;
    // At the head of the current stage's list, where Bullet's insert puts it.
    proxy->links[0] = nullptr;
    proxy->links[1] = m_stageRoots[m_stageCurrent];
    if (proxy->links[1] != nullptr) proxy->links[1]->links[0] = proxy;
    m_stageRoots[m_stageCurrent] = proxy;
    pending_.push_back(proxy);
    return proxy;
}

void BatchBroadphase::endBatch() {
    batching_ = false;
    if (pending_.empty()) return;
    // Bit-reversed order: each leaf lands between ones already in, so the tree stays shallow.
    const std::size_t n = pending_.size();
    unsigned bits = 0;
    while ((std::size_t{1} << bits) < n) ++bits;
    for (std::size_t i = 0; i < (std::size_t{1} << bits); ++i) {
        std::size_t j = reverseBits(i, bits);
        if (j >= n) continue;
        btDbvtProxy* p = pending_[j];
        p->leaf = m_sets[0].insert(btDbvtVolume::FromMM(p->m_aabbMin, p->m_aabbMax), p);
    }
    EarlierPairs pairs;
    pairs.broadphase = this;
    for (btDbvtProxy* p : pending_) {
        pairs.proxy = p;
        btDbvtVolume bounds = btDbvtVolume::FromMM(p->m_aabbMin, p->m_aabbMax);
        m_sets[0].collideTV(m_sets[0].m_root, bounds, pairs);
        m_sets[1].collideTV(m_sets[1].m_root, bounds, pairs);
    }
    pending_.clear();
}

}  // namespace engine
