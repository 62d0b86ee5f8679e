/*
 * Rasterizes glyphs on first use and packs them in rows, called shelves, into one single-channel
 * texture. glyph() writes to the CPU copy pixels_ and widens the range of changed rows, which
 * upload() then sends to GL. When space runs out, full_ is set and the next beginFrame() empties
 * the atlas. The order per frame is therefore beginFrame(), glyph lookups, upload(), then drawing.
 */
#include "engine/render/backend/GlyphAtlas.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"

namespace engine {

namespace {
constexpr int kPadding = 1;  // keeps bilinear taps from bleeding into the neighbour

// Font, size and code point occupy separate bit ranges: font 1, size 16 and 'A' give
// 0x0001001000000041. Sizes from pixelSize() stay within 256 and fit their 16 bits.
std::uint64_t key(FontId font, int size, char32_t cp) {
    return (static_cast<std::uint64_t>(font) << 48) | (static_cast<std::uint64_t>(size) << 32) | cp;
}
}  // namespace

GlyphAtlas::GlyphAtlas(int size) : size_(size), pixels_(static_cast<std::size_t>(size * size), 0) {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Rows are size_ single bytes and need not be a multiple of four, the default alignment.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size_, size_, 0, GL_RED, GL_UNSIGNED_BYTE, pixels_.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    addFont(kDefaultFontPath);
}

GlyphAtlas::~GlyphAtlas() {
    if (texture_) glDeleteTextures(1, &texture_);
}

FontId GlyphAtlas::addFont(const std::string& path) {
    auto font = FreeTypeFont::load(path);
    // A later font that fails to load yields slot 0, so its text uses the default font.
    if (!font && !fonts_.empty()) return 0;
    fonts_.push_back(std::move(font));  // a failed first font keeps slot 0, empty: text draws nothing
    return static_cast<FontId>(fonts_.size() - 1);
}

bool GlyphAtlas::hasFont(FontId font) const { return font < fonts_.size() && fonts_[font]; }

int GlyphAtlas::pixelSize(float fontSize) {
    // Rounds to whole pixels, so 15.5 becomes 16, while 0 becomes 1 and 300 becomes 256.
    return std::clamp(static_cast<int>(std::lround(fontSize)), 1, 256);
}

void GlyphAtlas::reset() {
    std::fill(pixels_.begin(), pixels_.end(), 0);
    glyphs_.clear();
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    full_ = false;
    // All rows are marked so the next upload also wipes the old glyphs from the texture.
    dirty_ = true;
    dirtyTop_ = 0;
    dirtyBottom_ = size_;
}

void GlyphAtlas::beginFrame() {
    // Clearing waits for a new frame because quads already built hold uv coordinates of the old
    // layout.
    if (full_) reset();
}

const AtlasGlyph& GlyphAtlas::glyph(FontId font, int pixelSize, char32_t codepoint) {
    // Done before the key is built, so unknown fonts share the cache entries of font 0.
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
        // A glyph without pixels, such as a space, keeps its advance but takes no room.
        if (g.width > 0 && g.height > 0) {
            // In a 512 atlas, a 14-wide glyph at shelfX_ 500 needs 515 and moves to the next
            // shelf.
            if (shelfX_ + g.width + kPadding > size_) {
                shelfX_ = 0;
                shelfY_ += shelfHeight_ + kPadding;
                shelfHeight_ = 0;
            }
            if (shelfY_ + g.height + kPadding > size_ || g.width + kPadding > size_) {
                // Out of room: draw without it now, start over next frame.
                if (!full_) Log::warning("Text: glyph atlas full, starting it afresh next frame");
                full_ = true;
                // Cached unplaced with its advance intact, so spacing holds and it is not
                // rasterized again until the reset.
                return glyphs_.emplace(k, g).first->second;
            }
            g.x = shelfX_ + kPadding;
            g.y = shelfY_ + kPadding;
            for (int y = 0; y < g.height; ++y)
                std::copy_n(scratch_.coverage.begin() + y * g.width, g.width,
                            pixels_.begin() + (g.y + y) * size_ + g.x);
            // A 10-wide glyph at x 1 leaves shelfX_ at 11 and the next one starts at 12, so column
            // 11 stays empty.
            shelfX_ += g.width + kPadding;
            shelfHeight_ = std::max(shelfHeight_, g.height + kPadding);
            g.placed = true;
            dirtyTop_ = dirty_ ? std::min(dirtyTop_, g.y) : g.y;
            dirtyBottom_ = dirty_ ? std::max(dirtyBottom_, g.y + g.height) : g.y + g.height;
            dirty_ = true;
        }
    }
    return glyphs_.emplace(k, g).first->second;
}

void GlyphAtlas::upload() {
    if (!dirty_) return;
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Sends full-width rows, so the source needs no row stride setting.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, dirtyTop_, size_, dirtyBottom_ - dirtyTop_, GL_RED, GL_UNSIGNED_BYTE,
                    pixels_.data() + static_cast<std::size_t>(dirtyTop_) * static_cast<std::size_t>(size_));
    dirty_ = false;
}

float GlyphAtlas::Metrics::kerning(char32_t l, char32_t r) {
    // An empty font slot gives 0 here and in the metrics below, instead of dereferencing a null
    // font.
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
