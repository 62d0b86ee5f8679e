#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/Vector2.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/PixelBuffer.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderStats.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class GlRenderer;

// Draws a RenderFrame and then a UiDrawList into the current GL context's window. Knows nothing
// of scene objects: the glue describes each frame afresh. A windowed frame goes
//   events = window.pollEvents(); renderer.update(dt); renderer.render(frame, ui);
//   [renderer.screenshot(path);] window.swap();
class Renderer {
public:
    // Null, with one error, when no GL 3.3 context is current or the shaders fail to build.
    static std::unique_ptr<Renderer> create();
    ~Renderer();  // with its GL context current, before the Window goes
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The frame's width and height are the output size; a size of 0 draws nothing.
    void render(const RenderFrame& frame, const UiDrawList& ui);
    void render(const RenderFrame& frame);

    // Particles live in the renderer between frames: emit starts a burst, update moves them.
    void emit(const ParticleBurst& burst);
    void update(float dt);
    void clearParticles();
    int particleCount() const;

    const RenderStats& stats() const;
    // Blocks until the GPU has finished every frame handed to it (benchmarks, frame pacing).
    void waitIdle();

    // The finished frame, UI included. Read after render() and before the window swaps.
    PixelBuffer readPixels() const;
    bool screenshot(const std::string& path) const;  // PNG; false with a warning on failure

    // Textures for UI images, RGBA8 top row first. 0 is never returned for a valid texture.
    TextureId createTexture(int width, int height, const std::uint8_t* rgba);
    TextureId loadTexture(const std::string& path);  // PNG or JPEG; 0 with a warning
    void destroyTexture(TextureId texture);

    // 0 with a warning when the file is not a font; font 0 is always DejaVu Sans.
    FontId loadFont(const std::string& path);
    // Unwrapped size of a text in pixels.
    Vector2 measureText(std::string_view text, float fontSize, FontId font = 0, float lineSpacing = 1);

private:
    explicit Renderer(std::unique_ptr<GlRenderer> gl);

    std::unique_ptr<GlRenderer> gl_;
};

}  // namespace engine
