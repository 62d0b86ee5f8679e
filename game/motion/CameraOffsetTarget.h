#pragma once

#include "engine/math/Vector3.h"

// What the camera-offset tweens write through. The follow camera implements it; the tweens look
// it up on the tweened object at every step, so a camera swapped in mid-tween is picked up.
class CameraOffsetTarget {
public:
    virtual ~CameraOffsetTarget() = default;
    virtual void setCameraOffset(engine::Vector3 offset) = 0;
};
