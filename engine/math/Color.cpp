/*
 * Clamps the blend factor, then leaves the mixing to lerpUnclamped.
 */
#include "engine/math/Color.h"

#include "engine/math/Mathf.h"

namespace engine {

Color Color::lerp(Color a, Color b, float t) { return lerpUnclamped(a, b, Mathf::clamp01(t)); }

}  // namespace engine
