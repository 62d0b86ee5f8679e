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

// Bullet's two-tree broadphase, able to take a run of static proxies at once. Added one by one,
// a level's boxes, laid out along its track, grow the tree into a chain that every insert and
// every moving body's pair search walks down. A batch goes straight into the tree of what holds
// still, spread out so that it stays shallow, and pairs only with the rigid bodies: the pair
// filter turns away every other pair a static could make.
class BatchBroadphase : public btDbvtBroadphase {
public:
    void beginBatch() { batching_ = true; }
    // Links the batch in and pairs it with `bodies`, the proxies of every rigid body in the
    // world; a no-op outside a batch. Returns how many proxies went in.
    std::size_t endBatch(const std::vector<btBroadphaseProxy*>& bodies);
    bool batching() const { return batching_; }

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                   void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                   btDispatcher* dispatcher) override;

    // Both trees rebuilt balanced.
    void rebalance();

private:
    bool batching_ = false;
    std::vector<btDbvtProxy*> pending_;  // in the order they were made
};

}  // namespace engine
