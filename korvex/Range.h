#pragma once

#include <cstdint>

namespace KorvexUtils {

// A closed span of floats with random picks and clamps.
class Range {
public:
    float min = 0;
    float max = 0;

    Range() = default;
    Range(float min_, float max_) : min(min_), max(max_) {}

    float Min() const { return min; }
    float Max() const { return max; }

    // Uniform, both ends included; a reversed pair picks between them just the same.
    static float GetRandom(float min, float max);
    // From `min` up to `max` - 1; equal ends give `min`, reversed ends pick from max + 1 up to min.
    static std::int32_t GetRandom(std::int32_t min, std::int32_t max);
    // Above max gives max truncated, below min gives min truncated; a reversed range never fails.
    static std::int32_t Clamp(std::int32_t value, Range range);
    static float Clamp(float value, Range range);
};

}  // namespace KorvexUtils
