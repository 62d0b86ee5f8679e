#pragma once

#include <vector>

#include "engine/physics/LayerMask.h"
#include "engine/physics/RayHit.h"
#include "engine/physics/backend/BodyRecord.h"
#include "engine/physics/backend/BulletCommon.h"

namespace engine {

// Walks the broadphase leaves along a ray and intersects each box exactly. Boxes that hold the
// ray's start are skipped, which is what lets a body cast from its own centre.
class RayCollector : public btBroadphaseRayCallback {
public:
    static constexpr btScalar kBroadphaseSlack = btScalar(0.01);

    // `direction` is unit length.
    RayCollector(const std::vector<BodyRecord>& records, const btVector3& from, const btVector3& direction,
                 btScalar length, LayerMask mask, bool hitTriggers, std::vector<RayHit>& out);

    bool process(const btBroadphaseProxy* proxy) override;
    const btVector3& rayFrom() const { return from_; }

private:
    const std::vector<BodyRecord>& records_;
    btVector3 from_;
    btVector3 direction_;
    btScalar length_;
    LayerMask mask_;
    bool hitTriggers_;
    std::vector<RayHit>& out_;
};

}  // namespace engine
