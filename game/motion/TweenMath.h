#pragma once

#include <optional>

#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

// The arithmetic every tween routine shares. Interpolations land exactly on the destination at
// progress 1, so a finished tween leaves no rounding residue behind.
class TweenMath {
public:
    TweenMath() = delete;

    // Linear progress T / I. A zero duration counts as already over, also in a paused frame where
    // T is still 0, instead of 0 / 0.
    static float progress(float elapsed, float duration);
    // The curve time (T + p) / I the tweens sample their easing curve at; runs ahead of T / I.
    static float curveTime(float elapsed, float duration);
    static float clamp01(float v);

    // Copied when a routine is made, so the routine owns its curve.
    static std::optional<engine::AnimationCurve> copyCurve(const engine::AnimationCurve* curve);

    // start + (destination - start) * q, unclamped, exact at q = 0 and q = 1.
    static float lerp(float start, float destination, float q);
    static engine::Vector2 lerp(engine::Vector2 start, engine::Vector2 destination, float q);
    static engine::Vector3 lerp(engine::Vector3 start, engine::Vector3 destination, float q);
    static engine::Color lerp(engine::Color start, engine::Color destination, float q);

    // Clamped spherical interpolations that return the destination itself once q reaches 1.
    static engine::Vector3 slerp(engine::Vector3 start, engine::Vector3 destination, float q);
    static engine::Quaternion slerp(engine::Quaternion start, engine::Quaternion destination, float q);
};
