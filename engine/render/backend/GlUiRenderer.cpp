/*
 * Turns a list of UI items into coloured, optionally textured triangles and draws them over the
 * bound framebuffer. draw() empties the vertex and batch lists, then addItem() picks a batch
 * through useBatch() and fills it through emitQuad(), in list order, so later items cover earlier
 * ones. Only then do new glyphs go to the atlas texture and the vertices to the buffer, followed
 * by one draw call per batch that has something to show. init() must have succeeded first, with a
 * GL context current, because it creates the vertex array and buffer that draw() uses.
 */
#include "engine/render/backend/GlUiRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "engine/render/TextLayout.h"
#include "engine/render/backend/GlShaderSources.h"

namespace engine {

namespace {
// These travel in shape[3] of each vertex and must match the mode numbers tested in
// kUiFragmentBody, which rounds the float back to an int.
constexpr float kModeImage = 0, kModeGlyph = 1, kModeSolid = 2;
}

// Both names stay 0 until init() creates them, so without init() nothing is deleted here.
// Otherwise the GL context must still be current.
GlUiRenderer::~GlUiRenderer() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

GlShader* GlUiRenderer::shaderFor(int features) {
    // Fewer shaders, fewer compiles on a software driver's first draws: what samples a texture
    // also takes the corner test, which costs little beside the fetch.
    if (features & kRadial) features = kSample | kRounded | kRadial;
    // The eight possible masks thus shrink to four programs: 0, 2, 3 and 7. Mask 1 becomes 3, and
    // 4, 5 or 6 becomes 7.
    if (features & kSample) features |= kRounded;
    auto& slot = shaders_[static_cast<std::size_t>(features)];
    if (slot) return slot.get();
    // A failed build is remembered, so a broken variant is not compiled again for each batch that
    // asks for it.
    if (failed_[static_cast<std::size_t>(features)]) return nullptr;
    // GLSL wants the version line ahead of other code, so the defines go between it and the body.
    // Mask 3 gives UI_SAMPLE 1, UI_ROUNDED 1, UI_RADIAL 0.
    const std::string source = "#version 330 core\n#define UI_SAMPLE " + std::to_string(features & kSample) +
                               "\n#define UI_ROUNDED " + std::to_string((features & kRounded) ? 1 : 0) +
                               "\n#define UI_RADIAL " + std::to_string((features & kRadial) ? 1 : 0) + "\n" +
                               GlShaderSources::kUiFragmentBody;
    auto shader = std::make_unique<GlShader>();
    const std::string name = "ui" + std::to_string(features);
    if (!shader->build(name.c_str(), GlShaderSources::kUiVertex, source.c_str())) {
        failed_[static_cast<std::size_t>(features)] = true;
        return nullptr;
    }
    shader->use();
    // The sampler value stays with the program, so once is enough; unit 0 is the one draw() binds
    // textures to.
    shader->set("uTexture", 0);
    slot = std::move(shader);
    return slot.get();
}

bool GlUiRenderer::init() {
    // All of them now, while the window opens: each one built later would stall its first frame.
    for (int features : {0, kRounded, kSample | kRounded, kRadial})
        if (!shaderFor(features)) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    // The vertex array records the layout and the buffer each attribute reads from, so draw() gets
    // all of it back by binding vao_.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    auto attr = [](GLuint loc, GLint n, std::size_t offset) {
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offset));
    };
    // Locations and component counts mirror the inputs of kUiVertex; change Vertex, these calls
    // and the shader together.
    attr(0, 2, offsetof(Vertex, pos));
    attr(1, 2, offsetof(Vertex, uv));
    attr(2, 4, offsetof(Vertex, color));
    attr(3, 2, offsetof(Vertex, local));
    attr(4, 4, offsetof(Vertex, shape));
    attr(5, 3, offsetof(Vertex, fill));
    glBindVertexArray(0);
    return true;
}

// Appends two triangles to the last batch, so useBatch() must have run first. (cx, cy) is the
// origin of the local coordinates from which the shader measures corners and radial angles.
void GlUiRenderer::emitQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                            const float color[4], float cx, float cy, const float shape[4],
                            const float fill[3]) {
    // A quad wholly outside the view adds neither vertices nor area, which can leave its batch
    // empty; draw() skips such batches.
    if (x1 < viewX0_ || x0 > viewX1_ || y1 < viewY0_ || y0 > viewY1_) return;
    auto vertex = [&](float x, float y, float u, float v) {
        Vertex vx;
        vx.pos[0] = x;
        vx.pos[1] = y;
        vx.uv[0] = u;
        vx.uv[1] = v;
        std::copy_n(color, 4, vx.color);
        vx.local[0] = x - cx;
        vx.local[1] = y - cy;
        std::copy_n(shape, 4, vx.shape);
        std::copy_n(fill, 3, vx.fill);
        vertices_.push_back(vx);
    };
    batches_.back().area += visibleArea(x0, y0, x1, y1);
    vertex(x0, y0, u0, v0);
    vertex(x1, y0, u1, v0);
    vertex(x1, y1, u1, v1);
    vertex(x0, y0, u0, v0);
    vertex(x1, y1, u1, v1);
    vertex(x0, y1, u0, v1);
    batches_.back().count += 6;
}

// Each side is held at 0 before multiplying, or two negative overlaps would give a positive area.
// In an 800x600 view, a quad over x 700..900 and y 500..550 counts 100 * 50 = 5000 pixels.
float GlUiRenderer::visibleArea(float x0, float y0, float x1, float y1) const {
    return std::max(0.0f, std::min(x1, viewX1_) - std::max(x0, viewX0_)) *
           std::max(0.0f, std::min(y1, viewY1_) - std::max(y0, viewY0_));
}

// Makes the last batch fit the coming quads or starts a new one. Earlier batches are not
// considered, since joining one would draw the item beneath things listed before it.
void GlUiRenderer::useBatch(unsigned int texture, int features, float area, bool clip, const UiRect& c,
                            int height) {
    int sx = 0, sy = 0, sw = 0, sh = 0;
    if (clip) {
        // Rounded outwards so partly covered pixels stay in. With height 100, a clip from y 10.4
        // to 30.6 gives top 10, sh 21 and sy 69.
        sx = static_cast<int>(std::floor(c.x));
        sw = std::max(0, static_cast<int>(std::ceil(c.x + c.width)) - sx);
        int top = static_cast<int>(std::floor(c.y));
        sh = std::max(0, static_cast<int>(std::ceil(c.y + c.height)) - top);
        sy = height - (top + sh);  // GL counts scissor rows from the bottom
    }
    if (!batches_.empty()) {
        Batch& b = batches_.back();
        bool sameClip = b.clip == clip && (!clip || (b.sx == sx && b.sy == sy && b.sw == sw && b.sh == sh));
        if (sameClip && (texture == 0 || b.texture == 0 || b.texture == texture)) {
            const int both = b.features | features;
            // Counts the pixels that would move to a costlier shader. Text (mask 3) joining 10000
            // pixels of plain panels costs 10000 and merges; a 20000-pixel plain panel joining
            // text costs 20000 and gets its own batch.
            const float costlier = (both != b.features ? b.area : 0.0f) + (both != features ? area : 0.0f);
            if (costlier <= kMergeArea) {
                // A batch of plain quads takes on the first real texture it meets; their solid
                // mode ignores whatever is sampled.
                if (b.texture == 0) b.texture = texture;
                b.features = both;
                return;
            }
        }
    }
    Batch b;
    b.texture = texture;
    b.features = features;
    b.first = static_cast<int>(vertices_.size());
    b.clip = clip;
    b.sx = sx;
    b.sy = sy;
    b.sw = sw;
    b.sh = sh;
    batches_.push_back(b);
}

void GlUiRenderer::addItem(const UiDrawItem& item, int height, GlyphAtlas& atlas,
                           const TextureLookup& textureFor) {
    float alpha = item.color.a * std::clamp(item.opacity, 0.0f, 1.0f);
    if (alpha <= 0.0f) return;
    // The view starts as the whole screen and shrinks to the item's clip. It is set anew for each
    // item because emitQuad() and visibleArea() read it.
    viewX0_ = 0;
    viewY0_ = 0;
    viewX1_ = static_cast<float>(width_);
    viewY1_ = static_cast<float>(height);
    if (item.clip) {
        viewX0_ = std::max(viewX0_, item.clipRect.x);
        viewY0_ = std::max(viewY0_, item.clipRect.y);
        viewX1_ = std::min(viewX1_, item.clipRect.x + item.clipRect.width);
        viewY1_ = std::min(viewY1_, item.clipRect.y + item.clipRect.height);
    }
    if (viewX1_ <= viewX0_ || viewY1_ <= viewY0_) return;
    const UiRect& r = item.rect;
    const float color[4] = {item.color.r, item.color.g, item.color.b, alpha};
    const float noFill[3] = {1, 0, 0};

    if (item.kind == UiItemKind::Text) {
        if (item.text.empty()) return;
        // Layout and glyph lookups share this whole pixel size, so the spacing matches the bitmaps
        // drawn.
        int px = GlyphAtlas::pixelSize(item.fontSize);
        GlyphAtlas::Metrics metrics(atlas, item.font, px);
        TextBlock block = TextLayout::layout(item.text, r, item.align, item.verticalAlign, item.wrap,
                                             item.lineSpacing, metrics);
        const float shape[4] = {0, 0, 0, kModeGlyph};
        float inv = 1.0f / static_cast<float>(atlas.size());
        float area = 0;
        // The area must be known before the batch is chosen, hence two passes; the first also
        // rasterises glyphs the atlas lacks.
        for (const PlacedGlyph& pg : block.glyphs) {
            const AtlasGlyph& g = atlas.glyph(item.font, px, pg.codepoint);
            if (g.placed) area += static_cast<float>(g.width * g.height);
        }
        useBatch(atlas.texture(), kSample | kRounded, area, item.clip, item.clipRect, height);
        for (const PlacedGlyph& pg : block.glyphs) {
            const AtlasGlyph& g = atlas.glyph(item.font, px, pg.codepoint);
            if (!g.placed) continue;
            // Y grows downwards, so the bearing is subtracted: baseline 100, bearingY 12 and
            // height 15 give a quad from 88 to 103.
            float x0 = pg.x + static_cast<float>(g.bearingX),
                  y0 = pg.baseline - static_cast<float>(g.bearingY);
            float x1 = x0 + static_cast<float>(g.width), y1 = y0 + static_cast<float>(g.height);
            emitQuad(x0, y0, x1, y1, static_cast<float>(g.x) * inv, static_cast<float>(g.y) * inv,
                     static_cast<float>(g.x + g.width) * inv, static_cast<float>(g.y + g.height) * inv, color,
                     x0, y0, shape, noFill);
        }
        return;
    }

    if (r.width <= 0 || r.height <= 0) return;
    bool textured = item.kind == UiItemKind::Image && item.texture != 0;
    unsigned int tex = textured ? textureFor(item.texture) : 0;
    if (textured && tex == 0) textured = false;  // a destroyed texture shows as its colour
    // Half the shorter side is the limit: a 200x40 box asking for radius 30 gets 20, a pill.
    float radius = std::clamp(item.cornerRadius, 0.0f, std::min(r.width, r.height) * 0.5f);
    const float shape[4] = {r.width * 0.5f, r.height * 0.5f, radius, textured ? kModeImage : kModeSolid};
    // Centre and half size come from the full rectangle, so a quad cut by a fill below keeps its
    // corners in place.
    float cx = r.x + r.width * 0.5f, cy = r.y + r.height * 0.5f;
    float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    float u0 = item.uv.x, v0 = item.uv.y, u1 = item.uv.x + item.uv.width, v1 = item.uv.y + item.uv.height;
    float fill[3] = {1, item.fillReversed ? 1.0f : 0.0f, 0};
    float amount = std::clamp(item.fillAmount, 0.0f, 1.0f);
    if (item.kind == UiItemKind::Image && item.fill != UiFill::None) {
        if (amount <= 0.0f) return;
        // Straight fills cut the quad itself, so texture and corners stay where they were.
        if (item.fill == UiFill::Horizontal) {
            if (!item.fillReversed) {
                // Position and texture are cut by the same share: x 100, width 200 and amount 0.25
                // end at 150, a quarter into the uv range.
                x1 = r.x + r.width * amount;
                u1 = u0 + item.uv.width * amount;
            } else {
                x0 = x1 - r.width * amount;
                u0 = u1 - item.uv.width * amount;
            }
        } else if (item.fill == UiFill::Vertical) {
            if (!item.fillReversed) {
                // A vertical fill rises from the bottom edge; reversed, it comes down from the
                // top.
                y0 = y1 - r.height * amount;
                v0 = v1 - item.uv.height * amount;
            } else {
                y1 = r.y + r.height * amount;
                v1 = v0 + item.uv.height * amount;
            }
        } else {
            // A radial fill keeps the whole quad, and the shader discards pixels whose angle,
            // clockwise from the top, is past this share.
            fill[0] = amount;
            fill[2] = 1;
        }
    }
    const bool radial = fill[2] > 0.5f;
    useBatch(tex,
             (textured ? kSample | kRounded : 0) | (radius > 0.0f ? kRounded : 0) | (radial ? kRadial : 0),
             visibleArea(x0, y0, x1, y1), item.clip, item.clipRect, height);
    emitQuad(x0, y0, x1, y1, u0, v0, u1, v1, color, cx, cy, shape, fill);
}

int GlUiRenderer::draw(const UiDrawList& list, int width, int height, GlyphAtlas& atlas,
                       const TextureLookup& textureFor) {
    if (list.empty() || width <= 0 || height <= 0) return 0;
    vertices_.clear();
    batches_.clear();
    width_ = width;
    for (const UiDrawItem& item : list.items()) addItem(item, height, atlas, textureFor);
    // Glyphs queued by text that was culled stay pending in the atlas until a later upload.
    if (vertices_.empty()) return 0;
    atlas.upload();

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that the target's coverage adds up: 0.5 over an opaque pixel
    // gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, width, height);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    int draws = 0;
    int bound = -1;
    for (const Batch& b : batches_) {
        if (b.count == 0) continue;
        if (b.clip && (b.sw <= 0 || b.sh <= 0)) continue;
        if (b.features != bound) {
            GlShader* shader = shaderFor(b.features);
            if (!shader) continue;
            shader->use();
            // Uniforms belong to a program, so the screen size is set again after each switch.
            shader->set("uScreen", static_cast<float>(width), static_cast<float>(height));
            bound = b.features;
        }
        // A batch that never met a texture still gets the atlas, the same binding text uses.
        glBindTexture(GL_TEXTURE_2D, b.texture ? b.texture : atlas.texture());
        if (b.clip) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(b.sx, b.sy, b.sw, b.sh);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glDrawArrays(GL_TRIANGLES, b.first, b.count);
        ++draws;
    }
    // Scissor and blending are switched off again, while depth test and culling stay disabled for
    // whatever draws next.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    return draws;
}

}  // namespace engine
