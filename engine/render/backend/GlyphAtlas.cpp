/*
 * Rasterises glyphs on demand and packs them into one single-channel texture, row by row on
 * shelves. glyph() answers from a cache or renders, places and queues a bitmap; upload() later
 * sends the queue to the texture, so it has to run before anything samples those glyphs. When
 * space runs out the atlas is only marked full, and beginFrame() empties it, which keeps positions
 * already handed out valid for the rest of the frame.
 */
#include "engine/render/backend/GlyphAtlas.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"

namespace engine {

namespace {
constexpr int kPadding = 1;  // keeps bilinear taps from bleeding into the neighbour

// Font from bit 48, size in bits 32 to 47, code point below, so size must fit 16 bits. Font 1,
// size 16, 'A' gives 0x0001001000000041.
std::uint64_t key(FontId font, int size, char32_t cp) {
    return (static_cast<std::uint64_t>(font) << 48) | (static_cast<std::uint64_t>(size) << 32) | cp;
}
}  // namespace

GlyphAtlas::GlyphAtlas(int size) : size_(size) {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Rows are tightly packed bytes of any width; the default alignment of 4 would misread them.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Left undefined: only glyphs and their blank borders are ever sampled, and a software
    // driver then keeps no pages for the part no text has reached.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size_, size_, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    // There are no mipmaps, and the default minifying filter would leave the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    addFont(kDefaultFontPath);
}

GlyphAtlas::~GlyphAtlas() {
    if (texture_) glDeleteTextures(1, &texture_);
}

// Returns the new font's id, or 0, the first font, when a later one fails to load.
FontId GlyphAtlas::addFont(const std::string& path) {
    auto font = FreeTypeFont::load(path);
    if (!font && !fonts_.empty()) return 0;
    fonts_.push_back(std::move(font));  // a failed first font keeps slot 0, empty: text draws nothing
    return static_cast<FontId>(fonts_.size() - 1);
}

bool GlyphAtlas::hasFont(FontId font) const { return font < fonts_.size() && fonts_[font]; }

// Rounds to whole pixels within 1 to 256: 15.5 becomes 16 and 0.3 becomes 1.
int GlyphAtlas::pixelSize(float fontSize) {
    return std::clamp(static_cast<int>(std::lround(fontSize)), 1, 256);
}

// Forgets the glyphs but keeps fonts and texture. Old texels may remain, since each new glyph is
// uploaded with its own blank border.
void GlyphAtlas::reset() {
    glyphs_.clear();
    pending_.clear();
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    full_ = false;
}

void GlyphAtlas::beginFrame() {
    if (full_) reset();
}

const AtlasGlyph& GlyphAtlas::glyph(FontId font, int pixelSize, char32_t codepoint) {
    // An unknown font is replaced before the key is made, so it shares the first font's cache
    // entries.
    if (!hasFont(font)) font = 0;
    auto k = key(font, pixelSize, codepoint);
    auto it = glyphs_.find(k);
    if (it != glyphs_.end()) return it->second;
    AtlasGlyph g;
    if (hasFont(font) && fonts_[font]->render(codepoint, pixelSize, scratch_)) {
        g.advance = scratch_.advance;
        g.width = scratch_.width;
        g.height = scratch_.height;
        g.bearingX = scratch_.bearingX;
        g.bearingY = scratch_.bearingY;
        if (g.width > 0 && g.height > 0) {
            // The shelf is too short: at size 512, x 500 and width 20 need 521, so a new shelf
            // starts below the tallest glyph of this one.
            if (shelfX_ + g.width + kPadding > size_) {
                shelfX_ = 0;
                shelfY_ += shelfHeight_ + kPadding;
                shelfHeight_ = 0;
            }
            if (shelfY_ + g.height + kPadding > size_ || g.width + kPadding > size_) {
                // Out of room: draw without it now, start over next frame.
                if (!full_) Log::warning("Text: glyph atlas full, starting it afresh next frame");
                full_ = true;
                // Cached without a place, so text keeps its advance and skips the bitmap until the
                // reset.
                return glyphs_.emplace(k, g).first->second;
            }
            g.x = shelfX_ + kPadding;
            g.y = shelfY_ + kPadding;
            // The glyph with a blank texel all round (the gaps between glyphs), cut at the edge.
            Pending p;
            p.x = g.x - kPadding;
            p.y = g.y - kPadding;
            p.width = std::min(g.width + 2 * kPadding, size_ - p.x);
            p.height = std::min(g.height + 2 * kPadding, size_ - p.y);
            p.coverage.assign(static_cast<std::size_t>(p.width * p.height), 0);
            for (int y = 0; y < g.height; ++y)
                std::copy_n(scratch_.coverage.begin() + y * g.width, std::min(g.width, p.width - kPadding),
                            p.coverage.begin() + (y + kPadding) * p.width + kPadding);
            pending_.push_back(std::move(p));
            // Neighbours share one blank column: a 10-wide glyph at x 1 moves the shelf to 11, and
            // the next glyph starts at 12.
            shelfX_ += g.width + kPadding;
            shelfHeight_ = std::max(shelfHeight_, g.height + kPadding);
            g.placed = true;
        }
    }
    // Blank glyphs and failed renders are cached too, so they are not rendered again on each
    // lookup.
    return glyphs_.emplace(k, g).first->second;
}

void GlyphAtlas::upload() {
    if (pending_.empty()) return;
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Set again because this is global GL state that other texture uploads may have changed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (const Pending& p : pending_)
        glTexSubImage2D(GL_TEXTURE_2D, 0, p.x, p.y, p.width, p.height, GL_RED, GL_UNSIGNED_BYTE,
                        p.coverage.data());
    pending_.clear();
    pending_.shrink_to_fit();
}

// This and the three measures below give 0 when the font is absent, so layout still gets a number.
float GlyphAtlas::Metrics::kerning(char32_t l, char32_t r) {
    return atlas_.hasFont(font_) ? atlas_.fonts_[font_]->kerning(l, r, size_) : 0;
}
float GlyphAtlas::Metrics::ascender() {
    return atlas_.hasFont(font_) ? atlas_.fonts_[font_]->ascender(size_) : 0;
}
float GlyphAtlas::Metrics::descender() {
    return atlas_.hasFont(font_) ? atlas_.fonts_[font_]->descender(size_) : 0;
}
float GlyphAtlas::Metrics::lineHeight() {
    return atlas_.hasFont(font_) ? atlas_.fonts_[font_]->lineHeight(size_) : 0;
}

}  // namespace engine
