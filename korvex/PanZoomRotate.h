#pragma once

#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace Hidden {

// Pans the main camera with a held mouse button or finger and zooms its orthographic size with
// a pinch or the wheel. The world point under the pointer is taken on the camera's x-y plane.
class PanZoomRotate : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<PanZoomRotate>& t);

    engine::Vector3 touchStart;
    float zoomOutMin = 1;
    float zoomOutMax = 8;

    void update() override;
    void zoom(float increment);
    // The world point under a screen position (pixels, top-left origin).
    engine::Vector3 screenToWorldPoint(engine::Vector2 screen) const;

private:
    std::unordered_map<int, engine::Vector2> lastTouch_;
};

}  // namespace Hidden
