/*
 * Checks UTF-8 decoding, alignment, line breaking, kerning and measuring against positions that
 * can be worked out by hand. FixedMetrics takes the place of a real font, so a text's width is ten
 * pixels per character and the expected numbers need no font file. Most tests hand a string, a
 * rect, the alignments, the wrap flag and the line spacing to TextLayout::layout and read back
 * glyph positions, baselines, line count and block size.
 */
#include <gtest/gtest.h>

#include "engine/render/TextLayout.h"

namespace engine {
namespace {

// Every glyph 10 px wide, lines 20 px apart, 15 px above and 5 px below the baseline.
class FixedMetrics : public TextMetrics {
public:
    float kern = 0;
    float advance(char32_t) override { return 10; }
    // Only an A followed by a V is kerned, not a V followed by an A, so a test can tell whether
    // the pair is looked up in reading order.
    float kerning(char32_t l, char32_t r) override { return l == U'A' && r == U'V' ? kern : 0; }
    float ascender() override { return 15; }
    float descender() override { return 5; }
    float lineHeight() override { return 20; }
};

struct Utf8Case {
    const char* name;
    std::string bytes;
    std::u32string want;
};

TEST(TextLayout, DecodesUtf8AndReplacesMalformedBytes) {
    // A malformed sequence gives one U+FFFD per rejected byte, not one per sequence: the cut-off
    // E2 82 gives two, the encoded surrogate ED A0 80 three. Decoding picks up again at the next
    // byte, so the z after the stray byte survives.
    const Utf8Case cases[] = {
        {"ascii", "Ab1", U"Ab1"},
        {"two bytes", "\xC3\xA9", U"\u00E9"},
        {"three bytes", "\xE2\x82\xAC", U"\u20AC"},
        {"four bytes", "\xF0\x9F\x92\x8E", U"\U0001F48E"},
        {"stray continuation", "a\x80z", U"a\uFFFDz"},
        {"truncated at the end", "a\xE2\x82", U"a\uFFFD\uFFFD"},
        {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"invalid lead", "\xFF", U"\uFFFD"},
        {"empty", "", U""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextLayout::decodeUtf8(c.bytes), c.want);
    }
}

struct AlignCase {
    TextAlign align;
    TextVerticalAlign vertical;
    float firstX;
    float baseline;
};

TEST(TextLayout, AlignsTheBlockInsideTheRect) {
    const UiRect rect{100, 50, 200, 100};  // "abc" is 30 wide, 20 high
    // Across: centred text starts at 100 + (200 - 30) / 2 = 185, right-aligned text at 300 - 30 =
    // 270. Down: the baseline is 15 below the top of the block, so 50 + 15 = 65 at the top, 50 +
    // (100 - 20) / 2 + 15 = 105 in the middle and 150 - 20 + 15 = 145 at the bottom.
    const AlignCase cases[] = {
        {TextAlign::Left, TextVerticalAlign::Top, 100, 65},
        {TextAlign::Center, TextVerticalAlign::Top, 185, 65},
        {TextAlign::Right, TextVerticalAlign::Top, 270, 65},
        {TextAlign::Left, TextVerticalAlign::Middle, 100, 105},
        {TextAlign::Left, TextVerticalAlign::Bottom, 100, 145},
    };
    for (const auto& c : cases) {
        FixedMetrics m;
        TextBlock b = TextLayout::layout("abc", rect, c.align, c.vertical, false, 1, m);
        ASSERT_EQ(b.glyphs.size(), 3u);
        EXPECT_FLOAT_EQ(b.glyphs[0].x, c.firstX);
        EXPECT_FLOAT_EQ(b.glyphs[2].x, c.firstX + 20);
        EXPECT_FLOAT_EQ(b.glyphs[0].baseline, c.baseline);
        EXPECT_FLOAT_EQ(b.width, 30);
        EXPECT_FLOAT_EQ(b.height, 20);
    }
}

TEST(TextLayout, EachLineAlignsOnItsOwn) {
    FixedMetrics m;
    TextBlock b = TextLayout::layout("abcd\nab", {0, 0, 100, 100}, TextAlign::Center, TextVerticalAlign::Top,
                                     false, 1, m);
    ASSERT_EQ(b.lines, 2);
    // The line break makes no glyph, so index 4 is the first letter of the second line. The first
    // line is 40 wide and starts at 30; the second is 20 wide and starts at 40.
    ASSERT_EQ(b.glyphs.size(), 6u);
    EXPECT_FLOAT_EQ(b.glyphs[0].x, 30);
    EXPECT_FLOAT_EQ(b.glyphs[4].x, 40);
    EXPECT_FLOAT_EQ(b.glyphs[4].baseline, b.glyphs[0].baseline + 20);
    EXPECT_FLOAT_EQ(b.height, 40);
}

TEST(TextLayout, LineSpacingStretchesTheGapsOnly) {
    FixedMetrics m;
    TextBlock b = TextLayout::layout("a\nb\nc", {0, 0, 100, 100}, TextAlign::Left, TextVerticalAlign::Top,
                                     false, 1.5f, m);
    ASSERT_EQ(b.glyphs.size(), 3u);
    // Spacing 1.5 puts baselines 30 apart, so the third is 60 below the first. The height is two
    // such steps plus one unstretched line: 2 * 30 + 20 = 80.
    EXPECT_FLOAT_EQ(b.glyphs[2].baseline - b.glyphs[0].baseline, 60);
    EXPECT_FLOAT_EQ(b.height, 80);
}

struct WrapCase {
    const char* text;
    float width;
    int lines;
};

TEST(TextLayout, WrapsAtSpacesToFitTheWidth) {
    const WrapCase cases[] = {
        {"aa bb cc", 80, 1},                        // exactly fits
        {"aa bb cc", 79, 2}, {"aa bb cc", 50, 2},   // "aa bb" is 50
        {"aa bb cc", 20, 3}, {"aaaaaaaa", 20, 1},   // one word longer than the line stands alone
        {"aa  bb", 20, 2},                          // runs of spaces vanish at the break
        {"", 20, 1},         {"aa\n\nbb", 100, 3},  // an empty paragraph still takes a line
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width));
        FixedMetrics m;
        TextBlock b = TextLayout::layout(c.text, {0, 0, c.width, 100}, TextAlign::Left,
                                         TextVerticalAlign::Top, true, 1, m);
        EXPECT_EQ(b.lines, c.lines);
        // Spaces only move the pen on; they leave no glyph, even in the middle of a line.
        for (const auto& g : b.glyphs) EXPECT_NE(g.codepoint, U' ');
    }
}

TEST(TextLayout, WrappedLinesStartAtTheLeftEdge) {
    FixedMetrics m;
    TextBlock b =
        TextLayout::layout("aa bb", {5, 0, 20, 100}, TextAlign::Left, TextVerticalAlign::Top, true, 1, m);
    // Index 2 is the first b. The space at the break is dropped, so the second line starts at the
    // rect's left edge, 5, and not one space further in.
    ASSERT_EQ(b.glyphs.size(), 4u);
    EXPECT_FLOAT_EQ(b.glyphs[2].x, 5);
}

TEST(TextLayout, TrailingSpacesDoNotPushRightAlignedTextLeft) {
    FixedMetrics m;
    TextBlock b =
        TextLayout::layout("ab   ", {0, 0, 100, 20}, TextAlign::Right, TextVerticalAlign::Top, false, 1, m);
    // The three trailing spaces neither make glyphs nor count towards the width, so the b ends at
    // the right edge and starts at 100 - 10 = 90.
    ASSERT_EQ(b.glyphs.size(), 2u);
    EXPECT_FLOAT_EQ(b.glyphs[1].x, 90);
}

TEST(TextLayout, KerningMovesTheFollowingGlyph) {
    FixedMetrics m;
    m.kern = -3;
    TextBlock b =
        TextLayout::layout("AVA", {0, 0, 100, 20}, TextAlign::Left, TextVerticalAlign::Top, false, 1, m);
    ASSERT_EQ(b.glyphs.size(), 3u);
    // The V moves from 10 to 7. The last A follows ten pixels later at 17, since V then A has no
    // kerning, and the width shrinks from 30 to 27.
    EXPECT_FLOAT_EQ(b.glyphs[1].x, 7);
    EXPECT_FLOAT_EQ(b.glyphs[2].x, 17);
    EXPECT_FLOAT_EQ(b.width, 27);
}

TEST(TextLayout, StartsSitOnWholePixels) {
    FixedMetrics m;
    // The rect is chosen so that neither start is whole by itself: x would be 0.3 + (31 - 30) / 2
    // = 0.8 and the baseline 0.6 + (21.1 - 20) / 2 + 15 = 16.15.
    TextBlock b = TextLayout::layout("abc", {0.3f, 0.6f, 31, 21.1f}, TextAlign::Center,
                                     TextVerticalAlign::Middle, false, 1, m);
    ASSERT_FALSE(b.glyphs.empty());
    EXPECT_FLOAT_EQ(b.glyphs[0].x, std::round(b.glyphs[0].x));
    EXPECT_FLOAT_EQ(b.glyphs[0].baseline, std::round(b.glyphs[0].baseline));
}

TEST(TextLayout, MeasureIgnoresWrapping) {
    FixedMetrics m;
    Vector2 s = TextLayout::measure("abc de\nf", 1, m);
    // The longer line decides the width, and its inner space counts: six characters make 60. Two
    // lines make 40 high.
    EXPECT_FLOAT_EQ(s.x, 60);
    EXPECT_FLOAT_EQ(s.y, 40);
    EXPECT_FLOAT_EQ(TextLayout::measure("", 1, m).x, 0);
}

}  // namespace
}  // namespace engine
