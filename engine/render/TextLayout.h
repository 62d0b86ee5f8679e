#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/render/TextMetrics.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

struct PlacedGlyph {
    char32_t codepoint = 0;
    float x = 0;  // pen position on the baseline, pixels
    float baseline = 0;
};

struct TextBlock {
    std::vector<PlacedGlyph> glyphs;  // spaces and line breaks are left out
    float width = 0;                  // widest line
    float height = 0;                 // first ascender to last descender
    int lines = 0;
};

// Places glyphs in a rectangle: lines from '\n' and, when wrapping, from spaces; each line
// aligned on its own; the block placed vertically as a whole. Baselines and line starts sit on
// whole pixels so small text stays crisp.
class TextLayout {
public:
    // Malformed bytes become U+FFFD.
    static std::u32string decodeUtf8(std::string_view text);

    static TextBlock layout(std::string_view text, const UiRect& rect, TextAlign align,
                            TextVerticalAlign vertical, bool wrap, float lineSpacing, TextMetrics& metrics);
    // Size of the text with no wrapping.
    static Vector2 measure(std::string_view text, float lineSpacing, TextMetrics& metrics);
};

}  // namespace engine
