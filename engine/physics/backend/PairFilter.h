#pragma once

#include "engine/physics/backend/BulletCommon.h"

namespace engine {

// Lets Bullet pair only what needs a contact response. Trigger overlaps are found by our own
// queries after the step, so triggers never reach Bullet's narrow phase.
class PairFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

}  // namespace engine
