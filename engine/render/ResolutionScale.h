#pragma once

namespace engine {

// The dynamic resolution scale: the 3D scene is drawn at this fraction of the screen on each
// axis, the UI always at full size. A game component steps it; the next frame uses it.
class ResolutionScale {
public:
    static constexpr float kMin = 0.1f;
    static constexpr float kMax = 2.0f;

    static float widthScale();
    static float heightScale();
    // Resizes the scaled buffers; each factor is held to kMin..kMax.
    static void resize(float widthScale, float heightScale);
    // Pixels the scene is drawn at for a screen of `screenPixels`, rounded up.
    static int scaledWidth(int screenPixels);
    static int scaledHeight(int screenPixels);
    // How many times resize() changed the scale; lets tools tell a real resize from a no-op.
    static int resizeCount();
    static void reset();
};

}  // namespace engine
