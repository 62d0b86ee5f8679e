#pragma once

#include <vector>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;  // flat by default
    float outTangent = 0;
};

// Keyed curve: cubic Hermite between keys; before the first key the first value, beyond the
// last key the last value.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    static AnimationCurve linear(float t0, float v0, float t1, float v1);
    static AnimationCurve easeInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve constant(float t0, float t1, float v);

    float evaluate(float time) const;
    const std::vector<Keyframe>& keys() const { return keys_; }
    void addKey(Keyframe k);
    bool empty() const { return keys_.empty(); }

private:
    std::vector<Keyframe> keys_;  // sorted by time
};

}  // namespace engine
