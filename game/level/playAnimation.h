#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector3.h"

namespace engine {
template <class T>
class TypeBuilder;
}

// An object animation played by the older line controller. The older controller does the
// playing; this only holds the settings and makes sure there is a curve to ease by.
class playAnimation : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<playAnimation>& t);

    std::string animationName;
    bool changePosition = false;
    bool changeRotation = false;
    float animTime = 1;
    engine::Vector3 newPos;
    bool x = false;
    bool y = false;
    bool z = false;
    bool hide = false;
    engine::AnimationCurve animCurve;
    bool isPlayed = false;

    // A curve left empty in the scene becomes a straight ramp from (0, 0) to (1, 1).
    void start() override;
};
