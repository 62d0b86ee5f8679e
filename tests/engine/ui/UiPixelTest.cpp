/*
 * Renders small UI trees through a RenderSystem and judges the pixels read back. A test places
 * rectangles on the fixture's canvas, draws a frame, then probes single points or counts pixels in
 * a region. The canvas has the frame's own size, so one canvas unit is one pixel. Canvas positions
 * grow upward from the bottom-left corner while pixels are read from the top-left, so a vertical
 * position has to be flipped between the two.
 */
#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "engine/render/GlHarness.h"
#include "engine/render/PixelProbe.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/ResumeCountIn.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGroup.h"

namespace engine {
namespace {

using test::at;
using test::countPixels;
using test::GlHarness;
using test::makeCanvas;
using test::makeRect;

constexpr int kW = GlHarness::kWidth;
constexpr int kH = GlHarness::kHeight;

// The gap between lit and dark is deliberate room for failure: a level from 8 to 200 passes
// neither check, so a half-blended pixel cannot be taken for full or empty.
bool lit(Rgba8 c) { return c.r > 200 && c.g > 200 && c.b > 200; }
bool dark(Rgba8 c) { return c.r < 8 && c.g < 8 && c.b < 8; }

// What a player sees of a UI tree: no camera, so the screen is black under a canvas whose
// units are the harness's pixels.
class UiPixelTest : public test::UiFixture {
protected:
    // The base SetUp puts the headless screen back to its default size, so the harness size must
    // be set after it.
    void SetUp() override {
        UiFixture::SetUp();
        Screen::setHeadlessSize(kW, kH);
        canvas = makeCanvas({float(kW), float(kH)});
    }
    // The readback returns the frame just drawn, so changes to the tree show up on the next call.
    PixelBuffer draw(RenderSystem& rs, const UiDrawList* overlay = nullptr) {
        rs.draw(kW, kH, 0, overlay);
        return rs.renderer().readPixels();
    }
    // In screen pixels: x0, y0 from the top-left.
    Image* image(const std::string& name, SceneObject* parent, int x0, int y0, int w, int h) {
        // Flips y to the canvas's upward axis. With a frame 120 high, y0 = 30 and h = 60 put the
        // bottom edge at 120 - 30 - 60 = 30.
        SceneObject* o = makeRect(name, parent, at({float(x0), float(kH - y0 - h)}, {float(w), float(h)}));
        return o->addComponent<Image>();
    }
    SceneObject* canvas = nullptr;
};

TEST_F(UiPixelTest, AFilledImageAtHalfCoversHalfItsRectangle) {
    TONVIA_REQUIRE_GL();
    RenderSystem rs(renderer);
    Image* bar = image("Bar", canvas, 40, 30, 80, 60);
    bar->type = ImageType::Filled;
    bar->fillMethod = FillMethod::Horizontal;
    bar->fillAmount = 0.5f;
    PixelBuffer px = draw(rs);
    int filled = countPixels(px, 0, 0, kW, kH, lit);
    // 2400 pixels are expected. The tolerance of 80 allows a little more than one column of 60
    // pixels at the cut, which lies at x = 80, between the probes at 75 and 85.
    EXPECT_NEAR(filled, 80 * 60 / 2, 80) << "half of 80 x 60";
    EXPECT_TRUE(lit(px.at(45, 60)));
    EXPECT_TRUE(lit(px.at(75, 60)));
    EXPECT_TRUE(dark(px.at(85, 60)));
    EXPECT_TRUE(dark(px.at(115, 60)));
}

TEST_F(UiPixelTest, TextRendersInsideItsRectangle) {
    TONVIA_REQUIRE_GL();
    RenderSystem rs(renderer);
    SceneObject* o = makeRect("Title", canvas, at({20, 40}, {120, 40}));
    Text* t = o->addComponent<Text>();
    t->setText("Tonvia");
    t->fontSize = 24;
    PixelBuffer px = draw(rs);
    // Rows 40..80 from the top hold the label; ink only there.
    int inside = countPixels(px, 20, 40, 140, 80, [](Rgba8 c) { return c.r > 128; });
    // Ink over the whole frame less the ink inside the label leaves what spilled out, so one stray
    // pixel fails the test.
    int outside = countPixels(px, 0, 0, kW, kH, [](Rgba8 c) { return c.r > 128; }) - inside;
    EXPECT_GT(inside, 60);
    EXPECT_EQ(outside, 0);
}

struct AlphaCase {
    float alpha;
    int minLevel, maxLevel;  // of the panel's white, 0..255
};

TEST_F(UiPixelTest, AGroupPanelIsInvisibleAtZeroAndVisibleAtOne) {
    TONVIA_REQUIRE_GL();
    RenderSystem rs(renderer);
    SceneObject* panel = makeRect("Panel", canvas, test::stretch());
    UiGroup* group = panel->addComponent<UiGroup>();
    image("Card", panel, 40, 30, 80, 60);
    // Half of 255 is 127.5, and the bounds of 120 and 135 leave room for rounding on both sides of
    // it.
    const AlphaCase cases[] = {{0, 0, 0}, {0.5f, 120, 135}, {1, 250, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alpha);
        group->setAlpha(c.alpha);
        Rgba8 mid = draw(rs).at(80, 60);
        EXPECT_GE(mid.r, c.minLevel) << mid;
        EXPECT_LE(mid.r, c.maxLevel) << mid;
    }
}

TEST_F(UiPixelTest, RoundedCornersLeaveTheCornersEmpty) {
    TONVIA_REQUIRE_GL();
    RenderSystem rs(renderer);
    Image* card = image("Card", canvas, 40, 30, 80, 60);
    card->cornerRadius = 20;
    PixelBuffer px = draw(rs);
    // The corner's circle is centred at (60, 50). The middle of pixel (41, 31) is 18.5 away on
    // both axes, about 26 in a straight line, which is outside the radius of 20.
    EXPECT_TRUE(dark(px.at(41, 31))) << px.at(41, 31);
    EXPECT_TRUE(dark(px.at(118, 88))) << px.at(118, 88);
    EXPECT_TRUE(lit(px.at(80, 60)));
    EXPECT_TRUE(lit(px.at(80, 31))) << "the straight edge between the corners is full";
}

TEST_F(UiPixelTest, APressedButtonDarkens) {
    TONVIA_REQUIRE_GL();
    RenderSystem rs(renderer);
    Image* img = image("Play", canvas, 40, 30, 80, 60);
    Button* b = img->sceneObject().addComponent<Button>();
    b->pressedColor = {0.5f, 0.5f, 0.5f, 1};
    Rgba8 normal = draw(rs).at(80, 60);
    EventSystem::current().pointerDown({80, 60});
    // This frame has to be drawn between pointerDown and pointerUp, while the button is still
    // held. White tinted by 0.5 gives about 128.
    Rgba8 held = draw(rs).at(80, 60);
    EventSystem::current().pointerUp({80, 60});
    EXPECT_GT(normal.r, 250);
    EXPECT_NEAR(held.r, 128, 4);
}

TEST_F(UiPixelTest, AScrollViewHidesContentOutsideItsViewport) {
    TONVIA_REQUIRE_GL();
    RenderSystem rs(renderer);
    SceneObject* view = makeRect("View", canvas, at({0, 0}, {80, float(kH)}));
    SceneObject* content = makeRect("Content", view, at({0, 0}, {160, float(kH)}));
    content->addComponent<Image>();
    // The content is 160 wide in a view of 80, so x = 120 lies on the content's image but beyond
    // the viewport.
    view->addComponent<ScrollView>()->content = content->transformAs<RectTransform>();
    PixelBuffer px = draw(rs);
    EXPECT_TRUE(lit(px.at(40, 60)));
    EXPECT_TRUE(dark(px.at(120, 60))) << px.at(120, 60);
}

TEST_F(UiPixelTest, AReferenceCanvasScalesToTheWindow) {
    TONVIA_REQUIRE_GL();
    RenderSystem rs(renderer);
    // A phone-sized canvas matched on width: 1080 units across 160 pixels.
    SceneObject* phone = makeCanvas({1080, 1920}, 0, 1, "Phone");
    // Anchors and pivot at (1, 1) pin the square to the top-right corner. The probes sit just
    // inside and just outside its 40 pixel edges.
    makeRect("Corner", phone, {{1, 1}, {1, 1}, {1, 1}, {}, {270, 270}})->addComponent<Image>();
    PixelBuffer px = draw(rs);
    // 270 units at 160/1080 px per unit is 40 pixels, in the top-right corner.
    EXPECT_TRUE(lit(px.at(kW - 2, 1)));
    EXPECT_TRUE(lit(px.at(kW - 39, 38)));
    EXPECT_TRUE(dark(px.at(kW - 42, 20)));
    EXPECT_TRUE(dark(px.at(kW - 20, 42)));
}

TEST_F(UiPixelTest, TheStarSpriteIsAStarNotASquare) {
    TONVIA_REQUIRE_GL();
    RenderSystem rs(renderer);
    Image* star = image("Star", canvas, 40, 20, 80, 80);
    star->sprite = "star";
    PixelBuffer px = draw(rs);
    EXPECT_TRUE(lit(px.at(80, 62))) << px.at(80, 62);
    EXPECT_TRUE(dark(px.at(43, 97))) << "the bottom-left corner lies between two points";
    // The full square would give 6400 lit pixels and a disc of radius 40 about 5000, so the upper
    // bound of 3200 rules out both.
    int ink = countPixels(px, 40, 20, 120, 100, lit);
    EXPECT_GT(ink, 1000);
    EXPECT_LT(ink, 80 * 80 / 2);
}

TEST_F(UiPixelTest, TheCountInDrawsItsNumberOverTheFrame) {
    TONVIA_REQUIRE_GL();
    RenderSystem rs(renderer);
    // Pure blue fails lit(), which wants three bright channels, so the backdrop cannot be counted
    // as part of the number, and its blue level shows how far the frame was dimmed.
    image("Backdrop", canvas, 0, 0, kW, kH)->color = {0, 0, 1, 1};
    ResumeCountIn countIn;
    countIn.focusLost();
    countIn.focusGained();
    UiDrawList overlay;
    countIn.draw(overlay, kW, kH);
    PixelBuffer px = draw(rs, &overlay);
    Rgba8 edge = px.at(2, 2);
    EXPECT_LT(edge.b, 200) << "dimmed";
    EXPECT_GT(edge.b, 60) << "but the frame still shows";
    EXPECT_GT(countPixels(px, kW / 3, kH / 4, 2 * kW / 3, 3 * kH / 4, lit), 50) << "the 3";
}

}  // namespace
}  // namespace engine
