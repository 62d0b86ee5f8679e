#pragma once

#include <cstddef>
#include <vector>

#include "engine/physics/backend/BulletCommon.h"

namespace engine {

// Calls f(j) for every j below n in bit-reversed order: each leaf put into a tree in this order
// lands between ones already in, so a run laid out along a track keeps the tree shallow.
template <class F>
void spreadOrder(std::size_t n, F&& f) {
    unsigned bits = 0;
    while ((std::size_t{1} << bits) < n) ++bits;
    for (std::size_t i = 0; i < (std::size_t{1} << bits); ++i) {
        std::size_t j = 0;
        for (std::size_t b = 0, v = i; b < bits; ++b, v >>= 1) j = (j << 1) | (v & 1);
        if (j < n) f(j);
    }
}

// Bullet's two-tree broadphase, able to take a run of new proxies at once. Added one by one, a
// level's boxes, laid out along its track, grow the tree into a chain that every insert walks
// down. A batch links its leaves in a spread order instead, then looks for each proxy's pairs in
// the order the proxies were made, against what existed before it, as single inserts do: the
// pair cache, ids and stage lists come out the same.
class BatchBroadphase : public btDbvtBroadphase {
public:
    // The proxies of the fixed set whose leaves meet a volume, in the order a walk of that set
    // meets them. Bullet walks the whole set for every proxy that moves past its margin; a
    // world that keeps its own index of what holds still answers in a few steps.
    class FixedSetSearch {
    public:
        // Whether it can answer now; if not, Bullet walks the fixed set itself.
        virtual bool ready() const = 0;
        virtual void fixedLeavesMeeting(const btDbvtVolume& volume, std::vector<btDbvtProxy*>& out) = 0;
        // The proxies of every rigid body: the only ones a static can pair with.
        virtual void bodyProxies(std::vector<btDbvtProxy*>& out) = 0;

    protected:
        ~FixedSetSearch() = default;
    };
    // Without one, moves take Bullet's own path.
    void setFixedSetSearch(FixedSetSearch* search) { search_ = search; }

    // Bullet's update, step for step, with the fixed set's pairs found through the search.
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;

    // Whether Bullet's walks of its trees reach p before q: the dynamic tree before the fixed
    // one, each depth first, second child first.
    static bool walkedBefore(const btBroadphaseProxy* p, const btBroadphaseProxy* q);

    void beginBatch() { batching_ = true; }
    // Links the batch in; a no-op outside one.
    void endBatch();
    bool batching() const { return batching_; }

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                   void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                   btDispatcher* dispatcher) override;

private:
    void pairBatchWithBodies();

    FixedSetSearch* search_ = nullptr;
    std::vector<btDbvtProxy*> fixedFound_;
    std::vector<btDbvtProxy*> bodies_, bodiesMet_;
    bool batching_ = false;
    std::vector<btDbvtProxy*> pending_;  // in the order they were made
};

}  // namespace engine
