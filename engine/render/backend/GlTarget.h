#pragma once

namespace engine {

// An offscreen framebuffer: one colour texture and optionally depth (a renderbuffer, or a
// comparison texture for shadow maps).
class GlTarget {
public:
    enum class Color { None, Rgba8, Rgba16F };
    enum class Depth { None, Renderbuffer, ShadowTexture };

    GlTarget() = default;
    ~GlTarget();
    GlTarget(const GlTarget&) = delete;
    GlTarget& operator=(const GlTarget&) = delete;

    // Reallocates only when the size or formats change. False when the driver refuses.
    bool ensure(int width, int height, Color color, Depth depth);
    void bind() const;  // also sets the viewport
    void release();

    unsigned int colorTexture() const { return color_; }
    unsigned int depthTexture() const { return depthTex_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    unsigned int fbo_ = 0, color_ = 0, depthRb_ = 0, depthTex_ = 0;
    int width_ = 0, height_ = 0;
    Color colorFormat_ = Color::None;
    Depth depthFormat_ = Depth::None;
};

}  // namespace engine
