/*
 * Scalar helpers and angle conversion factors used by the colour, matrix and quaternion code.
 */
#pragma once

namespace engine::Mathf {

inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;

float clamp(float v, float lo, float hi);
int clamp(int v, int lo, int hi);
float clamp01(float v);
float lerp(float a, float b, float t);  // t clamped
float lerpUnclamped(float a, float b, float t);
// Returns where v lies between a and b as 0..1, or 0 when a equals b.
float inverseLerp(float a, float b, float v);
float moveTowards(float current, float target, float maxDelta);
bool approximately(float a, float b);
// Halves go to the even neighbour: 42.5 -> 42, 43.5 -> 44.
float round(float v);
int roundToInt(float v);
float repeat(float t, float length);
// Shortest signed turn in degrees; a half turn comes out positive.
float deltaAngle(float current, float target);
float smoothStep(float from, float to, float t);

}  // namespace engine::Mathf
