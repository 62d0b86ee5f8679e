#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
class Transform;
}

namespace KorvexUtils::TwoDimesional {

// Small vector tests for 2D movement. The transform forms compare x and y only.
class Vectors {
public:
    Vectors() = delete;

    static float GetSquaredVelocity(engine::Vector3 base, engine::Vector3 final);
    static float GetVelocity(engine::Vector3 base, engine::Vector3 final);
    // 1 when the two are farther apart than 1e-5, else 0.
    static float GetNormalizedVelocity(engine::Vector3 base, engine::Vector3 final);
    static bool HasReached(engine::Vector2 current, engine::Vector2 target, float reachedGap);
    static bool HasReached(const engine::Transform* current, engine::Vector2 target, float reachedGap);
    static bool HasReached(const engine::Transform* current, const engine::Transform* target,
                           float reachedGap);
    static engine::Vector3 Flip2D(engine::Vector3 scale);
};

}  // namespace KorvexUtils::TwoDimesional
