#pragma once

#include <vector>

#include "engine/physics/backend/BulletCommon.h"
#include "engine/physics/backend/TouchHit.h"

namespace engine {

// The bodies a body's box touches where it stands now and that make a trigger pair with it.
class OverlapCollector : public btCollisionWorld::ContactResultCallback {
public:
    // Points no further apart than `slop` count as touching.
    OverlapCollector(const btCollisionObject* self, float slop, std::vector<TouchHit>& out);

    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int part0,
                             int index0, const btCollisionObjectWrapper* wrap1, int part1,
                             int index1) override;

private:
    const btCollisionObject* self_;
    float slop_;
    std::vector<TouchHit>& out_;
};

}  // namespace engine
