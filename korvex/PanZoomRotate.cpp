/*
 * Moves and zooms the main orthographic camera from mouse, touch and wheel input, once per frame.
 * A press stores the world point under the pointer, and while the button is held the camera shifts
 * to bring that point back under it. Exactly two touches zoom instead, by comparing their distance
 * with the positions remembered from the previous update. The wheel is applied last, through the
 * same clamped zoom.
 */
#include "korvex/PanZoomRotate.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"

namespace Hidden {

TONVIA_COMPONENT(PanZoomRotate);

using engine::Input;
using engine::Vector2;
using engine::Vector3;

void PanZoomRotate::describe(engine::TypeBuilder<PanZoomRotate>& t) {
    t.field("touchStart", &PanZoomRotate::touchStart)
        .field("zoomOutMin", &PanZoomRotate::zoomOutMin)
        .field("zoomOutMax", &PanZoomRotate::zoomOutMax)
        .op("zoom", &PanZoomRotate::zoom);
}

Vector3 PanZoomRotate::screenToWorldPoint(Vector2 screen) const {
    engine::Camera* cam = engine::Camera::main();
    const float w = float(engine::Screen::width()), h = float(engine::Screen::height());
    if (!cam || h <= 0) return {};
    const Vector3 c = cam->transform().position();
    // orthographicSize is half the visible height, and screen y grows downwards, hence the flip
    // below. With height 1000 and size 5 a pixel is 0.01 units, so 200 pixels above the centre is
    // 2 units up.
    const float unitsPerPixel = 2 * cam->orthographicSize / h;
    return {c.x + (screen.x - w / 2) * unitsPerPixel, c.y + (h / 2 - screen.y) * unitsPerPixel, c.z};
}

void PanZoomRotate::update() {
    engine::Camera* cam = engine::Camera::main();
    if (Input::getMouseButtonDown(0)) touchStart = screenToWorldPoint(Input::mousePosition());

    // Touches carry no movement of their own here: the previous position is the one last seen.
    std::unordered_map<int, Vector2> seen;
    const int n = Input::touchCount();
    Vector2 now[2], before[2];
    for (int i = 0; i < n; ++i) {
        engine::Input::Touch t = Input::getTouch(i);
        auto last = lastTouch_.find(t.fingerId);
        if (i < 2) {
            now[i] = t.position;
            // A finger not seen before counts as unmoved, so its arrival causes no zoom jump.
            before[i] = last != lastTouch_.end() ? last->second : t.position;
        }
        if (t.phase != engine::Input::Touch::Phase::Ended && t.phase != engine::Input::Touch::Phase::Canceled)
            seen[t.fingerId] = t.position;
    }
    if (n == 2) {
        const float previous = Vector2::distance(before[0], before[1]);
        const float current = Vector2::distance(now[0], now[1]);
        // Spreading from 100 to 150 pixels gives 0.5, which takes a size of 5 to 4.5.
        zoom((current - previous) * 0.01f);
    } else if (Input::getMouseButton(0) && cam) {
        const Vector3 direction = touchStart - screenToWorldPoint(Input::mousePosition());
        cam->transform().setPosition(cam->transform().position() + direction);
    }
    // Replaced only after the loop has read the old positions; lifted fingers drop out here.
    lastTouch_ = std::move(seen);
    zoom(Input::getAxis("Mouse ScrollWheel"));
}

void PanZoomRotate::zoom(float increment) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    // std::clamp needs its low bound not above its high one, so a zoomOutMax below zoomOutMin pins
    // the size to zoomOutMin.
    cam->orthographicSize =
        std::clamp(cam->orthographicSize - increment, zoomOutMin, std::max(zoomOutMin, zoomOutMax));
}

}  // namespace Hidden
