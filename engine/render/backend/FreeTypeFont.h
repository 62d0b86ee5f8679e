#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct GlyphBitmap {
    int width = 0, height = 0;
    int bearingX = 0;  // pen to the bitmap's left edge
    int bearingY = 0;  // baseline up to the bitmap's top edge
    float advance = 0;
    std::vector<std::uint8_t> coverage;  // width * height, top row first
};

// One font file through FreeType: coverage bitmaps and metrics at any pixel size.
class FreeTypeFont {
public:
    static std::unique_ptr<FreeTypeFont> load(const std::string& path);
    ~FreeTypeFont();
    FreeTypeFont(const FreeTypeFont&) = delete;
    FreeTypeFont& operator=(const FreeTypeFont&) = delete;

    bool render(char32_t codepoint, int pixelSize, GlyphBitmap& out);
    float kerning(char32_t left, char32_t right, int pixelSize);
    float ascender(int pixelSize) const;
    float descender(int pixelSize) const;  // positive
    float lineHeight(int pixelSize) const;

private:
    FreeTypeFont() = default;
    float scale(int pixelSize) const;

    void* library_ = nullptr;  // FT_Library
    void* face_ = nullptr;     // FT_Face
    int currentSize_ = 0;
    bool hasKerning_ = false;
};

}  // namespace engine
