/*
 * Interpolates linearly between two points, with t passed through clamp01 first.
 */
#include "engine/math/Vector2.h"

#include "engine/math/Mathf.h"

namespace engine {

Vector2 Vector2::lerp(Vector2 a, Vector2 b, float t) { return lerpUnclamped(a, b, Mathf::clamp01(t)); }

}  // namespace engine
