/*
 * Stateless scalar helpers, several built on each other: clamp01 bounds the blend factors, and
 * repeat does the wrapping for deltaAngle.
 */
#include "engine/math/Mathf.h"

#include <cfloat>
#include <climits>
#include <cmath>

namespace engine::Mathf {

float clamp(float v, float lo, float hi) {
    // NaN fails both comparisons and is returned unchanged.
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

int clamp(int v, int lo, int hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }

float lerp(float a, float b, float t) { return std::lerp(a, b, clamp01(t)); }

float lerpUnclamped(float a, float b, float t) { return std::lerp(a, b, t); }

float inverseLerp(float a, float b, float v) {
    if (a == b) return 0.0f;
    return clamp01((v - a) / (b - a));
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

bool approximately(float a, float b) {
    // The tolerance grows with the larger input: near 1000000 it is about 1. The tiny floor keeps
    // it above zero, so 0 and 0 pass the strict comparison.
    float eps = std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), FLT_MIN * 8.0f);
    return std::fabs(b - a) < eps;
}

float round(float v) {
    if (!std::isfinite(v)) return v;
    float f = std::floor(v);
    float diff = v - f;  // exact for floats: both lie in the same binade or f is an integer
    float r;
    if (diff < 0.5f) {
        r = f;
    } else if (diff > 0.5f) {
        r = f + 1.0f;
    } else {
        // For -2.5, f is -3, which is odd, so the result is -2.
        r = (std::fmod(f, 2.0f) == 0.0f) ? f : f + 1.0f;
    }
    return std::copysign(r, v);  // keeps -0 for -0.5, -0.4, ...
}

int roundToInt(float v) {
    float r = round(v);
    if (std::isnan(r)) return 0;
    // Casting an out-of-range float to int is undefined, so both ends saturate first.
    if (r >= 2147483648.0f) return INT_MAX;
    if (r < -2147483648.0f) return INT_MIN;
    return static_cast<int>(r);
}

float repeat(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    // floor makes negatives wrap upwards: -30 with length 360 gives 330. The clamp absorbs
    // rounding at the ends.
    return clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float deltaAngle(float current, float target) {
    float d = repeat(target - current, 360.0f);
    // From 350 to 10 gives 20; from 10 to 350 gives 340, folded to -20.
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float smoothStep(float from, float to, float t) {
    t = clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

}  // namespace engine::Mathf
