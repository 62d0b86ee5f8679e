#pragma once

#include <vector>

#include "engine/physics/backend/BulletCommon.h"
#include "engine/physics/backend/TouchHit.h"

namespace engine {

// Every body that a moving body's box meets on its way from one pose to another and that would
// make a trigger pair with it, not only the first.
class SweepCollector : public btCollisionWorld::ConvexResultCallback {
public:
    SweepCollector(const btCollisionObject* self, std::vector<TouchHit>& out);

    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override;

private:
    const btCollisionObject* self_;
    std::vector<TouchHit>& out_;
};

}  // namespace engine
