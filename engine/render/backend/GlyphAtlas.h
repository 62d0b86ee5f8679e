#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/TextMetrics.h"
#include "engine/render/backend/FreeTypeFont.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

struct AtlasGlyph {
    float advance = 0;
    int width = 0, height = 0, bearingX = 0, bearingY = 0;
    int x = 0, y = 0;     // top-left texel in the atlas
    bool placed = false;  // false: blank (space) or it did not fit this frame
};

// Every glyph drawn so far, rasterised once into one single-channel texture shared by all fonts
// and sizes. When it fills up, the next frame starts it afresh. No copy of the texture is kept:
// each new glyph goes up by itself, with a blank border that keeps bilinear taps clean.
class GlyphAtlas {
public:
    static constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    explicit GlyphAtlas(int size = 2048);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    FontId addFont(const std::string& path);  // 0 on failure unless it is the first font
    bool hasFont(FontId font) const;
    static int pixelSize(float fontSize);

    void beginFrame();
    const AtlasGlyph& glyph(FontId font, int pixelSize, char32_t codepoint);
    void upload();  // pushes new glyphs to the texture
    unsigned int texture() const { return texture_; }
    int size() const { return size_; }

    // Metrics of a font at a size, fed from the same cache.
    class Metrics : public TextMetrics {
    public:
        Metrics(GlyphAtlas& atlas, FontId font, int pixelSize)
            : atlas_(atlas), font_(atlas.hasFont(font) ? font : 0), size_(pixelSize) {}
        float advance(char32_t c) override { return atlas_.glyph(font_, size_, c).advance; }
        float kerning(char32_t l, char32_t r) override;
        float ascender() override;
        float descender() override;
        float lineHeight() override;

    private:
        GlyphAtlas& atlas_;
        FontId font_;
        int size_;
    };

private:
    void reset();

    int size_;
    unsigned int texture_ = 0;
    // Glyphs placed since the last upload: their rectangle (border included) and coverage.
    struct Pending {
        int x, y, width, height;
        std::vector<std::uint8_t> coverage;
    };
    std::vector<Pending> pending_;
    bool full_ = false;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    std::vector<std::unique_ptr<FreeTypeFont>> fonts_;
    std::unordered_map<std::uint64_t, AtlasGlyph> glyphs_;
    GlyphBitmap scratch_;
};

}  // namespace engine
