/*
 * Draws lists of 2D items over an empty black scene and checks the window's pixels, the draw
 * counters and the log. A test fills a UiDrawList, passes it to a helper that renders it and reads
 * the window back, then probes single pixels or counts those matching a colour. Coordinates are
 * window pixels with y growing downwards, and 0 stands for no texture or for the default font.
 * Textures, fonts and the glyph atlas live in the shared renderer, so they outlast the draw list
 * that used them, and tests here destroy the textures they create.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GlHarness.h"
#include "PixelProbe.h"
#include "engine/log/Log.h"
#include "support/TempPath.h"

namespace engine {
namespace {

using test::countPixels;
using test::GlHarness;
using test::near;

// Has no boxes in it, so any pixel that is not black was put there by the UI.
RenderFrame blackFrame() {
    RenderFrame f;
    f.width = GlHarness::kWidth;
    f.height = GlHarness::kHeight;
    f.camera.background = Color::black();
    return f;
}

PixelBuffer drawUi(Renderer& r, const UiDrawList& ui) {
    r.render(blackFrame(), ui);
    return r.readPixels();
}

// The two tests are not opposites: white allows a little rounding, while black is exact, so the
// faintest trace of an item counts as ink. A half-covered edge pixel is neither.
bool white(Rgba8 c) { return c.r > 250 && c.g > 250 && c.b > 250; }
bool black(Rgba8 c) { return c.r == 0 && c.g == 0 && c.b == 0; }

// One fill setting with the area it should cover and points that must be fully on or fully off.
// The area alone could not tell left from right or clockwise from anticlockwise; the points do.
struct FillCase {
    const char* name;
    UiFill fill;
    float amount;
    bool reversed;
    int expectedPixels;                                  // of the 80 x 60 rectangle
    std::vector<std::pair<int, int>> filledAt, emptyAt;  // window pixels
};

TEST(RendererUi, FilledImageCoversItsFillAmount) {
    TONVIA_REQUIRE_GL();
    // The centre is 80, 60 and the area 4800 pixels. A quarter from the top is 15 rows, y 30 to
    // 45, so y = 33 is filled and y = 50 is not. A radial quarter starts at twelve and covers the
    // upper right, or the upper left when reversed.
    const UiRect rect{40, 30, 80, 60};  // x 40..120, y 30..90
    const FillCase cases[] = {
        {"horizontal half from the left",
         UiFill::Horizontal,
         0.5f,
         false,
         2400,
         {{45, 60}, {78, 60}},
         {{82, 60}, {115, 60}}},
        {"horizontal half from the right", UiFill::Horizontal, 0.5f, true, 2400, {{115, 60}}, {{45, 60}}},
        {"vertical half from the bottom", UiFill::Vertical, 0.5f, false, 2400, {{80, 85}}, {{80, 35}}},
        {"vertical quarter from the top",
         UiFill::Vertical,
         0.25f,
         true,
         1200,
         {{80, 33}},
         {{80, 50}, {80, 85}}},
        {"radial half, clockwise from twelve",
         UiFill::Radial360,
         0.5f,
         false,
         2400,
         {{110, 60}, {110, 35}},
         {{50, 60}, {50, 35}}},
        {"radial quarter",
         UiFill::Radial360,
         0.25f,
         false,
         1200,
         {{110, 40}},
         {{110, 80}, {50, 40}, {50, 80}}},
        {"radial quarter, anticlockwise", UiFill::Radial360, 0.25f, true, 1200, {{50, 40}}, {{110, 40}}},
        {"nothing at zero", UiFill::Horizontal, 0, false, 0, {}, {{45, 60}}},
        {"all at one", UiFill::Horizontal, 1, false, 4800, {{45, 60}, {115, 60}}, {}},
        {"amount above one clamps", UiFill::Vertical, 3, false, 4800, {{80, 35}}, {}},
        {"no fill mode ignores the amount", UiFill::None, 0.1f, false, 4800, {{115, 60}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UiDrawList ui;
        ui.addFilledImage(rect, 0, Color::white(), c.fill, c.amount).fillReversed = c.reversed;
        PixelBuffer px = drawUi(renderer, ui);
        int inside = countPixels(px, 40, 30, 120, 90, white);
        // Two percent, 96 pixels, allows for the smoothed edges of the radial fills, whose partly
        // covered pixels do not count as white.
        EXPECT_NEAR(inside, c.expectedPixels, 4800 * 0.02);
        // Subtracts the ink inside the rectangle from the ink in the whole window; anything left
        // over has spilled out.
        EXPECT_EQ(countPixels(px, 0, 0, px.width, px.height, [](Rgba8 p) { return !black(p); }) -
                      countPixels(px, 40, 30, 120, 90, [](Rgba8 p) { return !black(p); }),
                  0)
            << "nothing outside the rectangle";
        for (auto [x, y] : c.filledAt) EXPECT_TRUE(white(px.at(x, y))) << x << "," << y << " " << px.at(x, y);
        for (auto [x, y] : c.emptyAt) EXPECT_TRUE(black(px.at(x, y))) << x << "," << y << " " << px.at(x, y);
    }
}

struct OpacityCase {
    float colourAlpha;
    float opacity;
    int expected;
};

TEST(RendererUi, OpacityScalesEveryKindOfItem) {
    TONVIA_REQUIRE_GL();
    const OpacityCase cases[] = {{1, 0, 0},        {1, 1, 255}, {1, 0.5f, 128}, {0.5f, 1, 128},
                                 {0.5f, 0.5f, 64}, {1, -2, 0},  {1, 7, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE("alpha " + std::to_string(c.colourAlpha) + " opacity " + std::to_string(c.opacity));
        UiDrawList ui;
        Color col{1, 1, 1, c.colourAlpha};
        // The three kinds sit side by side without overlapping, so one item's brightness cannot
        // hide a mistake in another's. The first two are probed at their centres.
        ui.addRect({10, 10, 40, 40}, col, 0, c.opacity);
        ui.addImage({60, 10, 40, 40}, 0, col, c.opacity);
        ui.addText({100, 0, 60, 60}, "WW", 40, col, TextAlign::Center, c.opacity);
        PixelBuffer px = drawUi(renderer, ui);
        EXPECT_NEAR(px.at(30, 30).r, c.expected, 2);
        EXPECT_NEAR(px.at(80, 30).r, c.expected, 2);
        // Where a letter's strokes land depends on the font, so the brightest pixel stands for the
        // text. Large wide letters are used so that at least one pixel is wholly inside a stroke.
        int brightest = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 100; x < 160; ++x) brightest = std::max(brightest, int(px.at(x, y).r));
        EXPECT_NEAR(brightest, c.expected, 3);
    }
}

TEST(RendererUi, LaterItemsDrawOverEarlierOnes) {
    TONVIA_REQUIRE_GL();
    UiDrawList ui;
    ui.addRect({0, 0, 100, 100}, Color::red());
    ui.addRect({20, 20, 20, 20}, Color::blue());
    PixelBuffer px = drawUi(renderer, ui);
    // This point lies in both rectangles, so it shows which was drawn on top; the next lies in the
    // red one only.
    EXPECT_EQ(px.at(30, 30), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(px.at(10, 10), (Rgba8{255, 0, 0, 255}));
}

TEST(RendererUi, RoundedCornersCutTheCornerOnly) {
    TONVIA_REQUIRE_GL();
    UiDrawList ui;
    ui.addRect({40, 20, 80, 80}, Color::white(), 20);
    PixelBuffer px = drawUi(renderer, ui);
    // The corner's arc is centred at 60, 40 with radius 20. This pixel is 18.5 away on both axes,
    // about 26 in all, so it falls outside.
    EXPECT_TRUE(black(px.at(41, 21)));  // the corner is cut
    EXPECT_TRUE(black(px.at(118, 98)));
    EXPECT_TRUE(white(px.at(80, 60)));  // middle
    EXPECT_TRUE(white(px.at(41, 60)));  // straight edge untouched
    EXPECT_TRUE(white(px.at(80, 21)));
}

TEST(RendererUi, TextDrawsInsideItsRectAndNowhereElse) {
    TONVIA_REQUIRE_GL();
    const UiRect rect{20, 40, 120, 40};
    UiDrawList ui;
    ui.addText(rect, "Tonvia 42", 20, Color::white(), TextAlign::Center);
    PixelBuffer px = drawUi(renderer, ui);
    EXPECT_GT(countPixels(px, 20, 40, 140, 80, [](Rgba8 c) { return c.r > 200; }), 30);
    int all = countPixels(px, 0, 0, px.width, px.height, [](Rgba8 c) { return !black(c); });
    // Equal counts mean that not even a faint edge pixel lies outside the rectangle.
    EXPECT_EQ(all, countPixels(px, 20, 40, 140, 80, [](Rgba8 c) { return !black(c); }));
    EXPECT_GT(renderer.stats().uiDrawCalls, 0);
}

TEST(RendererUi, TextTakesItsColour) {
    TONVIA_REQUIRE_GL();
    UiDrawList ui;
    ui.addText({0, 0, 160, 120}, "HHHH", 48, {1, 0.5f, 0, 1}, TextAlign::Center);
    PixelBuffer px = drawUi(renderer, ui);
    // Fully covered pixels carry the exact colour; half green is 127.5, so rounding either way is
    // let through.
    int orange = countPixels(px, 0, 0, px.width, px.height,
                             [](Rgba8 c) { return c.r == 255 && c.g >= 126 && c.g <= 129 && c.b == 0; });
    // Smoothed edges over black dim all channels together, so blue stays 0 and green never passes
    // red. A pixel that breaks this has mixed its channels.
    int wrong = countPixels(px, 0, 0, px.width, px.height, [](Rgba8 c) { return c.b != 0 || c.g > c.r; });
    EXPECT_GT(orange, 50);
    EXPECT_EQ(wrong, 0);
}

TEST(RendererUi, TextAlignsLeftCentreAndRight) {
    TONVIA_REQUIRE_GL();
    const TextAlign aligns[] = {TextAlign::Left, TextAlign::Center, TextAlign::Right};
    // Starts below any possible column so that the first alignment passes; after that the mean
    // must move right from left to centre to right.
    int lastMean = -1;
    for (TextAlign a : aligns) {
        UiDrawList ui;
        ui.addText({10, 40, 140, 40}, "ab", 20, Color::white(), a);
        PixelBuffer px = drawUi(renderer, ui);
        int minX = px.width, maxX = -1;
        long sum = 0, n = 0;
        for (int y = 0; y < px.height; ++y)
            for (int x = 0; x < px.width; ++x)
                if (px.at(x, y).r > 100) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    sum += x;
                    ++n;
                }
        ASSERT_GT(n, 0);
        int mean = static_cast<int>(sum / n);
        EXPECT_GT(mean, lastMean);
        lastMean = mean;
        if (a == TextAlign::Left) {
            // The rectangle runs from x = 10 to 150. Four pixels or so are allowed at either side
            // for the blank margin that glyphs carry.
            EXPECT_LE(minX, 14);
        }
        if (a == TextAlign::Center) {
            EXPECT_NEAR(mean, 80, 4);
        }
        if (a == TextAlign::Right) {
            EXPECT_GE(maxX, 145);
        }
        EXPECT_GE(minX, 10);
        EXPECT_LT(maxX, 150);
    }
}

TEST(RendererUi, ClipRectHidesEverythingOutsideIt) {
    TONVIA_REQUIRE_GL();
    UiDrawList ui;
    UiDrawItem& r = ui.addRect({0, 0, 160, 120}, Color::white());
    // The clip is set through the reference returned by the list, and that reference is finished
    // with before the next item is added.
    r.clip = true;
    r.clipRect = {20, 10, 30, 40};
    UiDrawItem& t = ui.addText({0, 60, 160, 60}, "clipped", 30, Color::white());
    t.clip = true;
    // The clip square and the text's rectangle do not overlap, so the text must vanish completely.
    t.clipRect = {0, 0, 1, 1};
    PixelBuffer px = drawUi(renderer, ui);
    // The same count for the whole window and for the clip area means that the area is full and
    // nothing lies beyond it.
    EXPECT_EQ(countPixels(px, 0, 0, px.width, px.height, white), 30 * 40);
    EXPECT_EQ(countPixels(px, 20, 10, 50, 50, white), 30 * 40);
}

TEST(RendererUi, ImagesShowTheirTextureTopRowFirst) {
    TONVIA_REQUIRE_GL();
    const std::uint8_t pixels[] = {255, 0, 0,   255, 0,   255, 0,   255,   // top: red, green
                                   0,   0, 255, 255, 255, 255, 255, 255};  // bottom: blue, white
    // Rows are given top first, four bytes a pixel, so a renderer that flips the picture would
    // show blue in the top left.
    TextureId tex = renderer.createTexture(2, 2, pixels);
    ASSERT_NE(tex, 0u);
    UiDrawList ui;
    ui.addImage({0, 0, 160, 120}, tex);
    PixelBuffer px = drawUi(renderer, ui);
    // The texel centres land at x 40 and 120 and y 30 and 90. The probes lie outside them, towards
    // the corners, where smoothing between neighbours does not reach, so exact colours can be
    // expected.
    EXPECT_EQ(px.at(10, 10), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(px.at(150, 10), (Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(px.at(10, 110), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(px.at(150, 110), (Rgba8{255, 255, 255, 255}));
    renderer.destroyTexture(tex);
    // A destroyed texture leaves the item as its plain colour rather than a stale picture.
    ui.clear();
    ui.addImage({0, 0, 160, 120}, tex, Color::blue());
    EXPECT_EQ(drawUi(renderer, ui).at(10, 10), (Rgba8{0, 0, 255, 255}));
}

TEST(RendererUi, PanelsAndLabelsShareOneDraw) {
    TONVIA_REQUIRE_GL();
    UiDrawList ui;
    // Square panels, rounded panels and labels alternate, so a renderer that switched state
    // between kinds would need about a hundred draws.
    for (int i = 0; i < 50; ++i) {
        ui.addRect({static_cast<float>(i), 0, 20, 20}, Color::red(), i % 2 ? 4.0f : 0.0f);
        ui.addText({0, static_cast<float>(i), 100, 20}, "x" + std::to_string(i), 12, Color::white());
    }
    drawUi(renderer, ui);
    EXPECT_EQ(renderer.stats().uiDrawCalls, 1);
}

TEST(RendererUi, MeasureTextGrowsWithTheTextAndTheSize) {
    TONVIA_REQUIRE_GL();
    EXPECT_EQ(renderer.measureText("", 20).x, 0);
    Vector2 a = renderer.measureText("Tonvia", 20);
    Vector2 b = renderer.measureText("Tonvia Tonvia", 20);
    Vector2 big = renderer.measureText("Tonvia", 40);
    Vector2 twoLines = renderer.measureText("Tonvia\nTonvia", 20);
    EXPECT_GT(a.x, 30);
    // More than double, because the space between the words has a width as well.
    EXPECT_GT(b.x, a.x * 2);
    // Not exactly double, since glyph widths may be rounded differently at each size.
    EXPECT_NEAR(big.x, a.x * 2, a.x * 0.15f);
    EXPECT_GT(a.y, 15);
    // The width is that of the widest line, not the sum of the lines; only the height grows with a
    // line break.
    EXPECT_NEAR(twoLines.x, a.x, 0.01f);
    EXPECT_GT(twoLines.y, a.y * 1.8f);
}

TEST(RendererUi, NonAsciiTextRenders) {
    TONVIA_REQUIRE_GL();
    UiDrawList ui;
    // The escapes are UTF-8 sequences of two and three bytes. A hex escape runs on for as long as
    // hex digits follow, so the characters next to one matter when editing this string.
    ui.addText({0, 0, 160, 120}, "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC", 30, Color::white(), TextAlign::Center);
    PixelBuffer px = drawUi(renderer, ui);
    EXPECT_GT(countPixels(px, 0, 0, px.width, px.height, [](Rgba8 c) { return c.r > 200; }), 30);
}

TEST(RendererUi, ScreenshotLoadsBackAsTheSameImage) {
    TONVIA_REQUIRE_GL();
    // Three areas of different colour, none mirrored by another, so a picture flipped either way
    // on saving or loading fails at one of the probes.
    UiDrawList pattern;
    pattern.addRect({0, 0, 80, 120}, Color::red());
    pattern.addRect({80, 0, 80, 60}, Color::green());
    pattern.addRect({80, 60, 80, 60}, {0.2f, 0.4f, 0.6f, 1});
    drawUi(renderer, pattern);
    std::string path = tempPath("ui_roundtrip.png");
    ASSERT_TRUE(renderer.screenshot(path));
    TextureId tex = renderer.loadTexture(path);
    // The file goes before the texture is used, so loading must have read all of it already.
    std::remove(path.c_str());
    ASSERT_NE(tex, 0u);
    UiDrawList ui;
    ui.addImage({0, 0, 160, 120}, tex);
    PixelBuffer px = drawUi(renderer, ui);
    EXPECT_EQ(px.at(20, 20), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(px.at(120, 20), (Rgba8{0, 255, 0, 255}));
    EXPECT_TRUE(near(px.at(120, 100), {51, 102, 153, 255}, 1)) << px.at(120, 100);
    renderer.destroyTexture(tex);
}

struct BadFileCase {
    const char* name;
    std::string path;
};

TEST(RendererUi, FilesThatAreNotImagesOrFontsGiveZeroAndOneWarning) {
    TONVIA_REQUIRE_GL();
    const BadFileCase cases[] = {
        {"missing", "/no/such/file.png"},
        {"a font is no image", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
        {"quality settings are no image", std::string(TONVIA_CONTENT_DIR) + "/quality.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so that the counts start from zero.
        LogCapture log;
        EXPECT_EQ(renderer.loadTexture(c.path), 0u);
        // The suffix makes a path at which no font exists, giving the second of the two lines
        // expected below.
        EXPECT_EQ(renderer.loadFont(c.path + ".not-a-font"), 0u);
        EXPECT_EQ(
            log.count(LogLevel::Warning, "Renderer: " + c.path + " is not a readable PNG or JPEG image"), 1);
        EXPECT_EQ(log.lines().size(), 2u);
    }
    // A size with a zero side is refused with the same 0 that failed loads give.
    EXPECT_EQ(renderer.createTexture(0, 4, nullptr), 0u);
}

TEST(RendererUi, ASecondFontDrawsDifferently) {
    TONVIA_REQUIRE_GL();
    FontId bold = renderer.loadFont("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    if (bold == 0) GTEST_SKIP() << "DejaVu Sans Bold is not installed";
    // Counts the solid pixels of the same word in a given font, so that only the font can change
    // the result.
    auto ink = [&](FontId font) {
        UiDrawList ui;
        ui.addText({0, 0, 160, 120}, "Tonvia", 30, Color::white(), TextAlign::Center).font = font;
        PixelBuffer px = drawUi(renderer, ui);
        return countPixels(px, 0, 0, px.width, px.height, [](Rgba8 c) { return c.r > 128; });
    };
    EXPECT_GT(ink(bold), ink(0) * 1.15);
    EXPECT_GT(renderer.measureText("Tonvia", 30, bold).x, renderer.measureText("Tonvia", 30, 0).x);
}

// So many large glyphs that the atlas overflows: one warning, a frame short of some glyphs,
// and the next frame's text is whole again.
TEST(RendererUi, GlyphAtlasOverflowRecoversNextFrame) {
    TONVIA_REQUIRE_GL();
    LogCapture log;
    UiDrawList flood;
    std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Sizes 150 to 252 in steps of 6 make 18, and 62 characters at each of them come to 1116 large
    // glyphs. They are mostly outside the rectangle, but only the atlas matters here.
    for (int size = 150; size <= 256; size += 6)
        flood.addText({0, 0, 160, 120}, alphabet, static_cast<float>(size), Color::white());
    drawUi(renderer, flood);
    // Many glyphs fail to fit, yet the warning must come once for the frame, not once for each
    // glyph.
    EXPECT_EQ(log.count(LogLevel::Warning, "Text: glyph atlas full, starting it afresh next frame"), 1);
    UiDrawList small;
    small.addText({0, 40, 160, 40}, "Tonvia 42", 20, Color::white(), TextAlign::Center);
    // A second render is what gives the atlas its fresh start; the text is small enough to fit
    // easily.
    PixelBuffer px = drawUi(renderer, small);
    EXPECT_GT(countPixels(px, 0, 40, 160, 80, [](Rgba8 c) { return c.r > 200; }), 30);
}

}  // namespace
}  // namespace engine
