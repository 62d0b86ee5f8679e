#include "engine/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
bool keyLess(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }
}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    // Files write keys in order; a sort of thousands of them would change nothing. (A NaN time
    // compares with nothing, so the sort decides what to do with it, as it always did.)
    bool ordered = true;
    for (std::size_t i = 0; ordered && i < keys_.size(); ++i)
        ordered = !std::isnan(keys_[i].time) && (i == 0 || !keyLess(keys_[i], keys_[i - 1]));
    if (!ordered) std::stable_sort(keys_.begin(), keys_.end(), keyLess);
}

AnimationCurve AnimationCurve::linear(float t0, float v0, float t1, float v1) {
    float slope = (t1 != t0) ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::easeInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::constant(float t0, float t1, float v) {
    return AnimationCurve({{t0, v, 0, 0}, {t1, v, 0, 0}});
}

void AnimationCurve::addKey(Keyframe k) {
    keys_.insert(std::upper_bound(keys_.begin(), keys_.end(), k, keyLess), k);
}

float AnimationCurve::evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    // NaN fails every comparison below and would walk off the end of the keys.
    if (std::isnan(time)) return keys_.back().value;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;

    // First key strictly after `time`; its predecessor is at or before it, so dt > 0.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), Keyframe{time, 0, 0, 0}, keyLess);
    const Keyframe& k1 = *it;
    const Keyframe& k0 = *(it - 1);
    float dt = k1.time - k0.time;
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;  // stepped

    float s = (time - k0.time) / dt;
    float s2 = s * s;
    float s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    return h00 * k0.value + h10 * k0.outTangent * dt + h01 * k1.value + h11 * k1.inTangent * dt;
}

}  // namespace engine
