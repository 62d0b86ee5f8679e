/*
 * Checks the texture crop and the two resizers by comparing output pixels with the source pixels
 * they should come from. Most inputs are built by coded, whose colours hold their own coordinates,
 * so a wrong offset or swapped axes shows up as a wrong colour. The resizers change the texture
 * passed to them, so expected values are read from a freshly built source.
 * TextureEditor::maxSlices is shared static state, changed here only through a scoped guard.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/data/Texture2D.h"
#include "engine/log/Log.h"
#include "korvex/TextureEditor.h"

using engine::Color;
using engine::Texture2D;
using KorvexUtils::Texture2DUtils::TextureEditor;

namespace {

// Every pixel tells where it came from: red = x / 100, green = y / 100.
Texture2D coded(int w, int h) {
    Texture2D t(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t.setPixel(x, y, {float(x) / 100, float(y) / 100, 0, 1});
    return t;
}

// Sets the slice limit for one scope and puts it back to 0, not to the value it had before, so
// nested guards would not restore the outer one.
struct SliceGuard {
    explicit SliceGuard(int n) { TextureEditor::maxSlices = n; }
    ~SliceGuard() { TextureEditor::maxSlices = 0; }
};

}  // namespace

TEST(TextureEditor, CropsTheCentredSquare) {
    struct Case {
        int w, h, side, x0, y0;
    };
    // The side is the shorter edge and the offset is half of what is left over: 300x200 gives (300
    // - 200) / 2 = 50. For 5x2 the half of 3 rounds down to 1.
    for (Case c : {Case{300, 200, 200, 50, 0}, Case{200, 300, 200, 0, 50}, Case{64, 64, 64, 0, 0},
                   Case{5, 2, 2, 1, 0}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Texture2D out = TextureEditor::CropSqauredTexture(coded(c.w, c.h));
        ASSERT_EQ(out.width(), c.side);
        ASSERT_EQ(out.height(), c.side);
        EXPECT_EQ(out.getPixel(0, 0), coded(c.w, c.h).getPixel(c.x0, c.y0));
        EXPECT_EQ(out.getPixel(c.side - 1, c.side - 1),
                  coded(c.w, c.h).getPixel(c.x0 + c.side - 1, c.y0 + c.side - 1));
        EXPECT_EQ(out.appliedCount(), 1u);
    }
}

TEST(TextureEditor, PointTakesEveryOtherPixelOfAFourByFour) {
    Texture2D t = coded(4, 4);
    TextureEditor::Point(t, 2, 2);
    ASSERT_EQ(t.width(), 2);
    // (row, column) of the source: (0, 0), (0, 2), (2, 0), (2, 2).
    EXPECT_EQ(t.getPixel(0, 0), coded(4, 4).getPixel(0, 0));
    // The ratio is 4 / 2 = 2, so output x = 1 reads source x = 2.
    EXPECT_EQ(t.getPixel(1, 0), coded(4, 4).getPixel(2, 0));
    EXPECT_EQ(t.getPixel(0, 1), coded(4, 4).getPixel(0, 2));
    EXPECT_EQ(t.getPixel(1, 1), coded(4, 4).getPixel(2, 2));
}

TEST(TextureEditor, BilinearFollowsAGradient) {
    // A horizontal ramp 0..1 over 11 pixels, resized to 5 wide: ratio 2, so exact samples.
    Texture2D t(11, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 11; ++x) t.setPixel(x, y, {float(x) / 10, 0, 0, 1});
    // The ratio comes from the gaps between pixels, (11 - 1) / 5 = 2, so output x = 3 reads source
    // x = 6, which is red 0.6.
    TextureEditor::Bilinear(t, 5, 1);
    ASSERT_EQ(t.width(), 5);
    for (int x = 0; x < 5; ++x) EXPECT_NEAR(t.getPixel(x, 0).r, float(x) * 2 / 10, 1e-5) << x;
    // Half-way samples blend.
    Texture2D u(2, 2);
    u.setPixels({Color(0, 0, 0, 1), Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(1, 1, 0, 1)});
    TextureEditor::Bilinear(u, 2, 2);
    // Here the ratio is (2 - 1) / 2 = 0.5, so pixel (1, 1) is sampled midway between the four
    // sources and averages their reds 0, 1, 0, 1.
    EXPECT_NEAR(u.getPixel(1, 1).r, 0.5f, 1e-5);
    EXPECT_NEAR(u.getPixel(1, 1).g, 0.5f, 1e-5);
    // A single column has no neighbour to read past.
    Texture2D line(1, 3, Color(0.3f, 0.3f, 0.3f, 1));
    TextureEditor::Bilinear(line, 4, 4);
    EXPECT_NEAR(line.getPixel(3, 3).r, 0.3f, 1e-6);
}

TEST(TextureEditor, ThreadedResizesMatchTheSingleThreadedResult) {
    for (bool bilinear : {false, true}) {
        SCOPED_TRACE(bilinear ? "bilinear" : "point");
        Texture2D one = coded(97, 61), many = coded(97, 61);
        {
            SliceGuard g(1);
            bilinear ? TextureEditor::Bilinear(one, 50, 37) : TextureEditor::Point(one, 50, 37);
        }
        {
            SliceGuard g(8);
            bilinear ? TextureEditor::Bilinear(many, 50, 37) : TextureEditor::Point(many, 50, 37);
        }
        // Exact equality, with no tolerance: the number of slices must not change a single pixel.
        EXPECT_EQ(one.pixels(), many.pixels());
    }
}

TEST(TextureEditor, TwoResizesAtOnceKeepTheirOwnPixels) {
    Texture2D a = coded(80, 80), b(40, 40, Color(0, 0, 1, 1));
    Texture2D expectA = coded(80, 80);
    TextureEditor::Point(expectA, 33, 21);
    // The second thread resizes a flat blue texture, which stays blue under any blending. A pixel
    // of another colour would mean that the two calls share working state.
    std::thread other([&] {
        for (int i = 0; i < 20; ++i) {
            Texture2D c(40, 40, Color(0, 0, 1, 1));
            TextureEditor::Bilinear(c, 17, 29);
            EXPECT_EQ(c.getPixel(16, 28), Color(0, 0, 1, 1));
        }
    });
    for (int i = 0; i < 20; ++i) {
        Texture2D c = coded(80, 80);
        TextureEditor::Point(c, 33, 21);
        EXPECT_EQ(c.pixels(), expectA.pixels());
    }
    other.join();
}

TEST(TextureEditor, BadSizesAreRefusedAndLeaveTheTexture) {
    engine::LogCapture log;
    Texture2D empty;
    EXPECT_TRUE(TextureEditor::CropSqauredTexture(empty).empty());
    TextureEditor::Point(empty, 4, 4);
    EXPECT_TRUE(empty.empty());
    Texture2D t = coded(4, 4);
    TextureEditor::Bilinear(t, 0, 5);
    TextureEditor::Point(t, -2, 2);
    EXPECT_EQ(t.width(), 4);
    // One line for each refusal: the crop and the point resize of the empty texture, then the zero
    // width and the negative width.
    EXPECT_EQ(log.lines().size(), 4u);
    // At 1.5 the result passes the end colour, for example 4 * 1.5 = 6 for alpha. A clamped blend
    // would stop at 4.
    EXPECT_EQ(TextureEditor::ColorLerpUnclamped({0, 0, 0, 0}, {1, 2, 3, 4}, 1.5f), Color(1.5f, 3, 4.5f, 6));
}
