#pragma once

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

template <class T>
class TypeBuilder;

class Camera : public Behaviour {
public:
    static void describe(TypeBuilder<Camera>& t);
    bool wantsFrameCalls() const override { return false; }

    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    float fieldOfView = 60;  // vertical, degrees
    // An orthographic camera sees a box `orthographicSize` world units from the centre to the top
    // edge, the width following the aspect; the field of view is then unused.
    bool orthographic = false;
    float orthographicSize = 5;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;

    // The enabled camera on the active object tagged "MainCamera"; null when there is none.
    static Camera* main();
};

}  // namespace engine
