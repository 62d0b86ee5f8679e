/*
 * Turns UTF-8 text into positioned glyphs. layout() decodes the bytes, splits paragraphs at
 * newlines, has breakParagraph() cut each into lines of codepoint ranges, and then places every
 * line with a running pen. All ranges index the one decoded string, so it must not change length
 * once lines exist. measure() runs the same path, so its size agrees with what an unwrapped layout
 * draws.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

struct Line {
    std::size_t begin = 0, end = 0;  // codepoint range, trailing spaces excluded
    float width = 0;
};

// Kerning counts only between neighbours inside the span, just as the pen moves in layout(). The
// two sums must stay alike, or centred and right-aligned lines drift.
float spanWidth(const std::u32string& s, std::size_t begin, std::size_t end, TextMetrics& m) {
    float w = 0;
    for (std::size_t i = begin; i < end; ++i) {
        if (i > begin) w += m.kerning(s[i - 1], s[i]);
        w += m.advance(s[i]);
    }
    return w;
}

// Adds at least one line even for an empty range, so blank lines keep their height. With 10 pixels
// per character, no kerning and a width of 50, "aa bb cc" becomes "aa bb", which fits exactly, and
// "cc".
void breakParagraph(const std::u32string& s, std::size_t begin, std::size_t end, bool wrap, float maxWidth,
                    TextMetrics& m, std::vector<Line>& lines) {
    if (!wrap) {
        std::size_t e = end;
        while (e > begin && s[e - 1] == U' ') --e;
        lines.push_back({begin, e, spanWidth(s, begin, e, m)});
        return;
    }
    std::size_t lineStart = begin;
    while (true) {
        // Greedy: take words while they fit; a word wider than the line stands alone.
        std::size_t cut = lineStart, i = lineStart;
        while (i < end) {
            // A word is taken together with the spaces before it, so the width tested includes the
            // gap.
            std::size_t wordEnd = i;
            while (wordEnd < end && s[wordEnd] == U' ') ++wordEnd;
            while (wordEnd < end && s[wordEnd] != U' ') ++wordEnd;
            // The first word is accepted whatever its width. Every line therefore uses up some
            // text, and the outer loop ends.
            if (cut > lineStart && spanWidth(s, lineStart, wordEnd, m) > maxWidth) break;
            cut = wordEnd;
            i = wordEnd;
        }
        std::size_t e = cut;
        while (e > lineStart && s[e - 1] == U' ') --e;
        lines.push_back({lineStart, e, spanWidth(s, lineStart, e, m)});
        // Spaces at a break belong to neither line, and spaces that end the paragraph do not open
        // another one.
        std::size_t next = cut;
        while (next < end && s[next] == U' ') ++next;
        if (next >= end) return;
        lineStart = next;
    }
}

}  // namespace

std::u32string TextLayout::decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        // The lead byte's high bits tell how many bytes follow: 0xC3 gives 1, 0xE2 gives 2, 0xF0
        // gives 3. A stray continuation byte gives -1.
        int extra = (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // Makes sure the last continuation byte lies within the text before the loop reads it.
        bool ok = extra > 0 && i + static_cast<std::size_t>(extra) < text.size();
        // The mask keeps the lead byte's payload: 5, 4 or 3 bits. For C3 A9 that is 3, and the
        // loop then makes (3 << 6) | 0x29 = 0xE9.
        char32_t cp = ok ? static_cast<char32_t>(c & (0x3F >> extra)) : 0;
        for (int k = 1; ok && k <= extra; ++k) {
            auto cc = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((cc & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (cc & 0x3F);
        }
        // The smallest codepoint each length may encode: C0 80 decodes to 0, below 0x80, and is
        // rejected. The test below checks ok first because extra can be -1, which is no index.
        constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
        // Overlong forms and surrogates are as malformed as stray bytes; skip one byte and resync.
        if (!ok || cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

TextBlock TextLayout::layout(std::string_view text, const UiRect& rect, TextAlign align,
                             TextVerticalAlign vertical, bool wrap, float lineSpacing, TextMetrics& m) {
    TextBlock block;
    std::u32string s = decodeUtf8(text);
    for (char32_t& c : s)
        if (c == U'\t') c = U' ';
    std::vector<Line> lines;
    std::size_t start = 0;
    // Runs one step past the end to close the last paragraph. Empty text thus gives one line, and
    // "a\n" gives two.
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == U'\n') {
            std::size_t end = i;
            if (end > start && s[end - 1] == U'\r') --end;
            breakParagraph(s, start, end, wrap, rect.width, m, lines);
            start = i + 1;
        }
    }
    float step = m.lineHeight() * lineSpacing;
    float asc = m.ascender(), desc = m.descender();
    block.lines = static_cast<int>(lines.size());
    block.height = lines.empty() ? 0 : step * static_cast<float>(lines.size() - 1) + asc + desc;
    // Text taller than the rectangle is not clipped here: Middle lets it stick out equally at top
    // and bottom, Bottom only at the top.
    float top = rect.y;
    if (vertical == TextVerticalAlign::Middle)
        top = rect.y + (rect.height - block.height) * 0.5f;
    else if (vertical == TextVerticalAlign::Bottom)
        top = rect.y + rect.height - block.height;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        block.width = std::max(block.width, line.width);
        float x = rect.x;
        if (align == TextAlign::Center)
            x = rect.x + (rect.width - line.width) * 0.5f;
        else if (align == TextAlign::Right)
            x = rect.x + rect.width - line.width;
        // Only the start of the line is rounded; the pen keeps its fractions after that, so
        // rounding errors do not add up along the line.
        x = std::round(x);
        float baseline = std::round(top + asc + step * static_cast<float>(li));
        for (std::size_t i = line.begin; i < line.end; ++i) {
            if (i > line.begin) x += m.kerning(s[i - 1], s[i]);
            // A space gives no glyph but still takes part in kerning and moves the pen.
            if (s[i] != U' ') block.glyphs.push_back({s[i], x, baseline});
            x += m.advance(s[i]);
        }
    }
    return block;
}

Vector2 TextLayout::measure(std::string_view text, float lineSpacing, TextMetrics& metrics) {
    // The empty rectangle does no harm: with wrapping off its width limits nothing, and only the
    // block's size is used.
    TextBlock b = layout(text, UiRect{0, 0, 0, 0}, TextAlign::Left, TextVerticalAlign::Top, false,
                         lineSpacing, metrics);
    return {b.width, b.height};
}

}  // namespace engine
