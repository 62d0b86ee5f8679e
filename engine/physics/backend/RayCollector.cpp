#include "engine/physics/backend/RayCollector.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/physics/backend/BodyFlags.h"

namespace engine {

RayCollector::RayCollector(const std::vector<BodyRecord>& records, const btVector3& from,
                           const btVector3& direction, btScalar length, LayerMask mask, bool hitTriggers,
                           std::vector<RayHit>& out)
    : records_(records),
      from_(from),
      direction_(direction),
      length_(length),
      mask_(mask),
      hitTriggers_(hitTriggers),
      out_(out) {
    // The broadphase walk reads these to clip the ray against its tree.
    for (int i = 0; i < 3; ++i) {
        m_rayDirectionInverse[i] =
            direction[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[i];
        m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    // The tree's bounds are as tight as the boxes; a little slack keeps a face at exactly the
    // ray's end from being pruned by rounding. process() still cuts at the true length.
    m_lambda_max = length + kBroadphaseSlack;
}

bool RayCollector::process(const btBroadphaseProxy* proxy) {
    auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    int flags = object->getUserIndex2();
    if ((flags & BodyFlags::kDisabled) != 0) return true;
    if (!hitTriggers_ && (flags & BodyFlags::kTrigger) != 0) return true;
    auto slot = static_cast<std::uint32_t>(object->getUserIndex());
    const BodyRecord& record = records_[slot];
    if (!mask_.contains(record.desc.layer)) return true;

    const btTransform& frame = object->getWorldTransform();
    btVector3 half = bullet::toBt(record.halfExtents);
    btVector3 origin = frame.invXform(from_);
    btVector3 dir = frame.getBasis().transpose() * direction_;

    bool inside = true;
    for (int i = 0; i < 3; ++i) inside = inside && std::fabs(origin[i]) <= half[i];
    if (inside) return true;

    btScalar entry = -std::numeric_limits<btScalar>::infinity();
    btScalar exit = std::numeric_limits<btScalar>::infinity();
    int axis = -1;
    btScalar faceSign = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(dir[i]) < btScalar(1e-12)) {
            if (std::fabs(origin[i]) > half[i]) return true;
            continue;
        }
        btScalar near = (-half[i] - origin[i]) / dir[i];
        btScalar far = (half[i] - origin[i]) / dir[i];
        btScalar sign = -1;  // moving up the axis, the ray enters through the negative face
        if (near > far) {
            std::swap(near, far);
            sign = 1;
        }
        if (near > entry) {
            entry = near;
            axis = i;
            faceSign = sign;
        }
        exit = std::min(exit, far);
        if (entry > exit) return true;
    }
    // The start is outside, so an entry behind it means the box is behind too.
    if (axis < 0 || entry < 0 || entry > length_) return true;

    btVector3 localNormal(0, 0, 0);
    localNormal[axis] = faceSign;
    RayHit hit;
    hit.body = BodyId{slot, record.generation};
    hit.user = record.desc.user;
    hit.point = bullet::fromBt(from_ + direction_ * entry);
    hit.normal = bullet::fromBt(frame.getBasis() * localNormal);
    hit.distance = static_cast<float>(entry);
    out_.push_back(hit);
    return true;
}

}  // namespace engine
