/*
 * Wraps one scalable font face and turns code points into 8-bit coverage bitmaps, with kerning and
 * line metrics in pixels. Loading hands the library and face to the object, which releases them in
 * its destructor. Rendering sets the pixel size on the shared face, while the metrics work from
 * unscaled font units and so do not depend on the size rendered last.
 */
#include "engine/render/backend/FreeTypeFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/log/Log.h"

namespace engine {

namespace {
FT_Face face(void* f) { return static_cast<FT_Face>(f); }
}  // namespace

std::unique_ptr<FreeTypeFont> FreeTypeFont::load(const std::string& path) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        Log::warning("Font: FreeType would not start");
        return nullptr;
    }
    FT_Face f = nullptr;
    // A face that opened but holds only fixed bitmaps still has to be released, and before the
    // library that owns it.
    if (FT_New_Face(lib, path.c_str(), 0, &f) != 0 || !FT_IS_SCALABLE(f)) {
        if (f) FT_Done_Face(f);
        FT_Done_FreeType(lib);
        Log::warning("Font: " + path + " is not a scalable font file");
        return nullptr;
    }
    FT_Select_Charmap(f, FT_ENCODING_UNICODE);
    std::unique_ptr<FreeTypeFont> font(new FreeTypeFont());
    font->library_ = lib;
    font->face_ = f;
    font->hasKerning_ = FT_HAS_KERNING(f);
    return font;
}

FreeTypeFont::~FreeTypeFont() {
    if (face_) FT_Done_Face(face(face_));
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

// Pixels per font unit: 16 pixels over 2048 units per em gives 0.0078125.
float FreeTypeFont::scale(int pixelSize) const {
    return static_cast<float>(pixelSize) / static_cast<float>(face(face_)->units_per_EM);
}

bool FreeTypeFont::render(char32_t codepoint, int pixelSize, GlyphBitmap& out) {
    FT_Face f = face(face_);
    // The size is state on the face, so it is set again only when a different one is asked for.
    if (currentSize_ != pixelSize) {
        if (FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
        currentSize_ = pixelSize;
    }
    FT_UInt index = FT_Get_Char_Index(f, codepoint);
    if (index == 0) index = FT_Get_Char_Index(f, 0xFFFD);  // missing glyphs show as the replacement box
    if (FT_Load_Glyph(f, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return false;
    FT_GlyphSlot g = f->glyph;
    out.width = static_cast<int>(g->bitmap.width);
    out.height = static_cast<int>(g->bitmap.rows);
    out.bearingX = g->bitmap_left;
    out.bearingY = g->bitmap_top;
    // FreeType counts advances in 64ths of a pixel, so 640 becomes 10.
    out.advance = static_cast<float>(g->advance.x) / 64.0f;
    out.coverage.assign(static_cast<std::size_t>(out.width * out.height), 0);
    for (int y = 0; y < out.height; ++y) {
        // Rows are stepped by pitch because they may be padded beyond the bitmap's width.
        const unsigned char* row = g->bitmap.buffer + y * g->bitmap.pitch;
        for (int x = 0; x < out.width; ++x)
            out.coverage[static_cast<std::size_t>(y * out.width + x)] = row[x];
    }
    return true;
}

float FreeTypeFont::kerning(char32_t left, char32_t right, int pixelSize) {
    if (!hasKerning_) return 0;
    FT_Face f = face(face_);
    FT_Vector k{};
    if (FT_Get_Kerning(f, FT_Get_Char_Index(f, left), FT_Get_Char_Index(f, right), FT_KERNING_UNSCALED, &k) !=
        0)
        return 0;
    return static_cast<float>(k.x) * scale(pixelSize);
}

float FreeTypeFont::ascender(int pixelSize) const {
    return static_cast<float>(face(face_)->ascender) * scale(pixelSize);
}
float FreeTypeFont::descender(int pixelSize) const {
    // FreeType gives depth below the baseline as a negative number; the sign is turned.
    return -static_cast<float>(face(face_)->descender) * scale(pixelSize);
}
float FreeTypeFont::lineHeight(int pixelSize) const {
    return static_cast<float>(face(face_)->height) * scale(pixelSize);
}

}  // namespace engine
