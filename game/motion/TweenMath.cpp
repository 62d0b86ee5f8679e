/*
 * Stateless arithmetic for the tweens: time becomes progress or curve time, and progress becomes a
 * value between two ends. The lerps extrapolate outside 0 to 1, so callers clamp first where they
 * need to, while the slerps stop at the destination.
 */
#include "game/motion/TweenMath.h"

#include <cmath>
#include <limits>

#include "engine/math/Mathf.h"

float TweenMath::progress(float elapsed, float duration) {
    // 0 / 0 would be NaN, which fails every q >= 1 test; infinity passes it and clamps to 1.
    if (duration == 0.0f) return std::numeric_limits<float>::infinity();
    return elapsed / duration;
}

// At 1 s of 2 s this is (1 + 0.5) / 2 = 0.75, not 0.5. It passes 1 before the tween ends: a 1 s
// tween gets there at 0.5 s.
float TweenMath::curveTime(float elapsed, float duration) {
    if (duration == 0.0f) return std::numeric_limits<float>::infinity();
    return (elapsed + progress(elapsed, duration)) / duration;
}

float TweenMath::clamp01(float v) { return engine::Mathf::clamp01(v); }

// No curve stays an empty optional, which the tweens read as linear progress.
std::optional<engine::AnimationCurve> TweenMath::copyCurve(const engine::AnimationCurve* curve) {
    if (!curve) return std::nullopt;
    return *curve;
}

float TweenMath::lerp(float start, float destination, float q) { return std::lerp(start, destination, q); }

engine::Vector2 TweenMath::lerp(engine::Vector2 start, engine::Vector2 destination, float q) {
    return {lerp(start.x, destination.x, q), lerp(start.y, destination.y, q)};
}

engine::Vector3 TweenMath::lerp(engine::Vector3 start, engine::Vector3 destination, float q) {
    return {lerp(start.x, destination.x, q), lerp(start.y, destination.y, q),
            lerp(start.z, destination.z, q)};
}

engine::Color TweenMath::lerp(engine::Color start, engine::Color destination, float q) {
    return {lerp(start.r, destination.r, q), lerp(start.g, destination.g, q), lerp(start.b, destination.b, q),
            lerp(start.a, destination.a, q)};
}

engine::Vector3 TweenMath::slerp(engine::Vector3 start, engine::Vector3 destination, float q) {
    // Also catches the infinite progress of a zero duration before it reaches the engine's slerp.
    if (q >= 1.0f) return destination;
    return engine::Vector3::slerp(start, destination, q);
}

engine::Quaternion TweenMath::slerp(engine::Quaternion start, engine::Quaternion destination, float q) {
    if (q >= 1.0f) return destination;
    return engine::Quaternion::slerp(start, destination, q);
}
