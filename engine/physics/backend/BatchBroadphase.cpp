#include "engine/physics/backend/BatchBroadphase.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace engine {
namespace {

// Reports what a new proxy's bounds meet, as Bullet's own insert does, but only proxies made
// before it: the later ones of the batch were not there yet when it would have been inserted.
struct EarlierPairs : btDbvt::ICollide {
    btDbvtBroadphase* broadphase = nullptr;
    btDbvtProxy* proxy = nullptr;
    bool countOnly = false;
    int offered = 0;
    void Process(const btDbvtNode* n) override {
        auto* other = static_cast<btDbvtProxy*>(n->data);
        if (other == proxy || other->m_uniqueId > proxy->m_uniqueId) return;
        if (countOnly) {
            ++offered;
            return;
        }
        btDbvtProxy* a = other;
        btDbvtProxy* b = proxy;
        if (a->m_uniqueId > b->m_uniqueId) std::swap(a, b);
        broadphase->m_paircache->addOverlappingPair(a, b);
        ++broadphase->m_newpairs;
    }
};

// What Bullet's own tree collider does with each pair of leaves that meet.
struct NewPairs : btDbvt::ICollide {
    btDbvtBroadphase* broadphase = nullptr;
    void Process(const btDbvtNode* a, const btDbvtNode* b) override {
        if (a == b) return;
        broadphase->m_paircache->addOverlappingPair(static_cast<btDbvtProxy*>(a->data),
                                                    static_cast<btDbvtProxy*>(b->data));
        ++broadphase->m_newpairs;
    }
};

void unlinkStage(btDbvtProxy* item, btDbvtProxy*& list) {
    if (item->links[0] != nullptr) {
        item->links[0]->links[1] = item->links[1];
    } else {
        list = item->links[1];
    }
    if (item->links[1] != nullptr) item->links[1]->links[0] = item->links[0];
}

void linkStage(btDbvtProxy* item, btDbvtProxy*& list) {
    item->links[0] = nullptr;
    item->links[1] = list;
    if (list != nullptr) list->links[0] = item;
    list = item;
}

}  // namespace

btBroadphaseProxy* BatchBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                int shapeType, void* userPtr, int collisionFilterGroup,
                                                int collisionFilterMask, btDispatcher* dispatcher) {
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
    spreadOrder(pending_.size(), [this](std::size_t j) {
        btDbvtProxy* p = pending_[j];
        p->leaf = m_sets[0].insert(btDbvtVolume::FromMM(p->m_aabbMin, p->m_aabbMax), p);
    });
    if (search_ != nullptr) {
        pairBatchWithBodies();
    } else {
        EarlierPairs pairs;
        pairs.broadphase = this;
        for (btDbvtProxy* p : pending_) {
            pairs.proxy = p;
            btDbvtVolume bounds = btDbvtVolume::FromMM(p->m_aabbMin, p->m_aabbMax);
            m_sets[0].collideTV(m_sets[0].m_root, bounds, pairs);
            m_sets[1].collideTV(m_sets[1].m_root, bounds, pairs);
        }
    }
    pending_.clear();
}

void BatchBroadphase::pairBatchWithBodies() {
    // What the walks above come to for a run of statics: the filter turns away every pair
    // without a rigid body, so only those are offered, in walk order; the rest only add to the
    // count of offered pairs, which Bullet reads as how many pairs to look over, at most all of
    // them. So the count is taken exactly until it passes the number of pairs, and no further.
    bodies_.clear();
    search_->bodyProxies(bodies_);
    for (btDbvtProxy* p : pending_) {
        bodiesMet_.clear();
        for (btDbvtProxy* body : bodies_)
            if (body->m_uniqueId < p->m_uniqueId && Intersect(body->leaf->volume, p->leaf->volume))
                bodiesMet_.push_back(body);
        if (bodiesMet_.size() > 1) std::sort(bodiesMet_.begin(), bodiesMet_.end(), walkedBefore);
        for (btDbvtProxy* body : bodiesMet_) m_paircache->addOverlappingPair(body, p);
    }
    const int enough = m_paircache->getNumOverlappingPairs() + 1;
    EarlierPairs count;
    count.broadphase = this;
    count.countOnly = true;
    for (btDbvtProxy* p : pending_) {
        if (count.offered >= enough) break;
        count.proxy = p;
        m_sets[0].collideTV(m_sets[0].m_root, p->leaf->volume, count);
        m_sets[1].collideTV(m_sets[1].m_root, p->leaf->volume, count);
    }
    m_newpairs += count.offered;
}

bool BatchBroadphase::walkedBefore(const btBroadphaseProxy* p, const btBroadphaseProxy* q) {
    auto* a = static_cast<const btDbvtProxy*>(p);
    auto* b = static_cast<const btDbvtProxy*>(q);
    bool aFixed = a->stage == STAGECOUNT;
    bool bFixed = b->stage == STAGECOUNT;
    if (aFixed != bFixed) return bFixed;
    const btDbvtNode* x = a->leaf;
    const btDbvtNode* y = b->leaf;
    auto depth = [](const btDbvtNode* n) {
        int d = 0;
        for (; n->parent != nullptr; n = n->parent) ++d;
        return d;
    };
    int dx = depth(x), dy = depth(y);
    for (; dx > dy; --dx) x = x->parent;
    for (; dy > dx; --dy) y = y->parent;
    while (x->parent != y->parent) {
        x = x->parent;
        y = y->parent;
    }
    return x->parent->childs[1] == x;
}

void BatchBroadphase::setAabb(btBroadphaseProxy* absproxy, const btVector3& aabbMin, const btVector3& aabbMax,
                              btDispatcher* dispatcher) {
    auto* proxy = static_cast<btDbvtProxy*>(absproxy);
    // A proxy leaving the fixed set, or deferred pairing: Bullet's own path, which is rare.
    if (search_ == nullptr || proxy->stage == STAGECOUNT || m_deferedcollide || !search_->ready()) {
        btDbvtBroadphase::setAabb(absproxy, aabbMin, aabbMax, dispatcher);
        return;
    }
    btDbvtVolume aabb = btDbvtVolume::FromMM(aabbMin, aabbMax);
    bool collide = false;
    ++m_updates_call;
    if (Intersect(proxy->leaf->volume, aabb)) {
        // Moving: the leaf only changes once the bounds leave it, and then grows by the margin.
        const btVector3 delta = aabbMin - proxy->m_aabbMin;
        btVector3 velocity(((proxy->m_aabbMax - proxy->m_aabbMin) / 2) * m_prediction);
        if (delta[0] < 0) velocity[0] = -velocity[0];
        if (delta[1] < 0) velocity[1] = -velocity[1];
        if (delta[2] < 0) velocity[2] = -velocity[2];
        if (m_sets[0].update(proxy->leaf, aabb, velocity, gDbvtMargin)) {
            ++m_updates_done;
            collide = true;
        }
    } else {
        // Teleporting.
        m_sets[0].update(proxy->leaf, aabb);
        ++m_updates_done;
        collide = true;
    }
    unlinkStage(proxy, m_stageRoots[proxy->stage]);
    proxy->m_aabbMin = aabbMin;
    proxy->m_aabbMax = aabbMax;
    proxy->stage = m_stageCurrent;
    linkStage(proxy, m_stageRoots[m_stageCurrent]);
    if (!collide) return;
    m_needcleanup = true;
    // The fixed set first, then the dynamic one, as Bullet pairs them.
    fixedFound_.clear();
    search_->fixedLeavesMeeting(proxy->leaf->volume, fixedFound_);
    for (btDbvtProxy* other : fixedFound_) {
        m_paircache->addOverlappingPair(other, proxy);
        ++m_newpairs;
    }
    NewPairs pairs;
    pairs.broadphase = this;
    m_sets[0].collideTTpersistentStack(m_sets[0].m_root, proxy->leaf, pairs);
}

}  // namespace engine
