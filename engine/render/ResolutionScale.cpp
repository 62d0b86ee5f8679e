/*
 * Keeps one scale per axis for the whole process and turns screen sizes into scene sizes with it.
 * SceneRenderer::buildFrame reads the factors for each frame.
 */
#include "engine/render/ResolutionScale.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
struct State {
    float width = 1;
    float height = 1;
    int resizes = 0;
};
State& state() {
    static State s;
    return s;
}
// Taking 1e-4 off before rounding up absorbs float error: 1000 pixels at 0.1f come to about
// 100.0000015, which gives 100 and not 101.
int scaled(int pixels, float scale) {
    // A scale of 0.7 stored as 0.69999 must not lose the last pixel to the rounding up.
    return static_cast<int>(std::ceil(static_cast<double>(pixels) * scale - 1e-4));
}
}  // namespace

float ResolutionScale::widthScale() { return state().width; }
float ResolutionScale::heightScale() { return state().height; }

void ResolutionScale::resize(float widthScale, float heightScale) {
    // clamp would let NaN through. One bad factor rejects the whole call, leaving both axes as
    // they were.
    if (!std::isfinite(widthScale) || !std::isfinite(heightScale)) return;
    float w = std::clamp(widthScale, kMin, kMax);
    float h = std::clamp(heightScale, kMin, kMax);
    // Compared after clamping, so asking for 3 while already at 2 counts as no change.
    if (w == state().width && h == state().height) return;
    state().width = w;
    state().height = h;
    ++state().resizes;
}

int ResolutionScale::scaledWidth(int screenPixels) { return scaled(screenPixels, state().width); }
int ResolutionScale::scaledHeight(int screenPixels) { return scaled(screenPixels, state().height); }
int ResolutionScale::resizeCount() { return state().resizes; }
void ResolutionScale::reset() { state() = State{}; }

}  // namespace engine
