#pragma once

#include "engine/math/Vector2.h"

namespace engine {

class SceneObject;

// What a pointer handler is told. Positions are screen pixels, origin top-left, y down; `scale`
// is pixels per canvas unit of the receiving element's canvas, so handlers can turn pixel deltas
// into canvas units.
struct PointerEventData {
    int pointerId = 0;
    Vector2 position;
    Vector2 pressPosition;
    Vector2 delta;        // since the last event of this pointer
    Vector2 scrollDelta;  // wheel steps, +y away from the user
    float scale = 1;
    SceneObject* hit = nullptr;  // top-most raycast target under the pointer, for this call only
    bool dragging = false;
};

}  // namespace engine
