#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "engine/render/backend/GlShader.h"
#include "engine/render/backend/GlyphAtlas.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

// Turns a UiDrawList into one vertex stream and as few draws as texture and scissor changes
// allow: plain rectangles and text share the glyph atlas binding, so a HUD of panels and labels
// is usually a single draw.
class GlUiRenderer {
public:
    using TextureLookup = std::function<unsigned int(TextureId)>;

    GlUiRenderer() = default;
    ~GlUiRenderer();
    GlUiRenderer(const GlUiRenderer&) = delete;
    GlUiRenderer& operator=(const GlUiRenderer&) = delete;

    bool init();
    // Draws over the bound framebuffer of the given size; returns the number of draws.
    int draw(const UiDrawList& list, int width, int height, GlyphAtlas& atlas,
             const TextureLookup& textureFor);

private:
    struct Vertex {
        float pos[2], uv[2], color[4], local[2], shape[4], fill[3];
    };
    struct Batch {
        unsigned int texture = 0;  // 0: not yet bound to anything, any texture will do
        int features = 0;          // kSample | kRounded | kRadial its quads need
        float area = 0;            // pixels its quads cover on screen
        int first = 0, count = 0;
        bool clip = false;
        int sx = 0, sy = 0, sw = 0, sh = 0;
    };
    void emitQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                  const float color[4], float cx, float cy, const float shape[4], const float fill[3]);
    // One shader per set of features; a radial fill, rare, takes the shader with all of them.
    static constexpr int kSample = 1, kRounded = 2, kRadial = 4, kVariants = 8;
    // A quad joins a draw needing other features when the pixels that then run a costlier shader
    // stay under this: a draw costs the main thread more than a few thousand pixels cost.
    static constexpr float kMergeArea = 16384.0f;
    GlShader* shaderFor(int features);
    void useBatch(unsigned int texture, int features, float area, bool clip, const UiRect& clipRect,
                  int height);
    float visibleArea(float x0, float y0, float x1, float y1) const;
    void addItem(const UiDrawItem& item, int height, GlyphAtlas& atlas, const TextureLookup& textureFor);

    // Built on first use: most screens need two or three of them.
    std::array<std::unique_ptr<GlShader>, kVariants> shaders_;
    std::array<bool, kVariants> failed_{};
    // The part of the screen the item being added can show in (its clip, if any): quads wholly
    // outside it are left out, a menu's pages beside the shown one and scrolled-away rows alike.
    float viewX0_ = 0, viewY0_ = 0, viewX1_ = 0, viewY1_ = 0;
    int width_ = 0;
    unsigned int vao_ = 0, vbo_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<Batch> batches_;
};

}  // namespace engine
