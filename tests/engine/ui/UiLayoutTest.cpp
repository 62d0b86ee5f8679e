/*
 * Builds small trees of rectangles, computes their layout for a given screen size and compares the
 * resulting elements. Placements are given in canvas units with y up from the bottom, while
 * results are in screen pixels with y down from the top, so most expected values include that
 * flip. The tree must be complete before compute is called, and find and elements then read its
 * result. Canvas scale and sizeOf are static and need no computed layout.
 */
#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiLayout.h"

namespace engine {
namespace {

using test::at;
using test::makeCanvas;
using test::makeRect;
using test::Placement;

class UiLayoutTest : public test::UiFixture {};

// Compares with a small tolerance, as the values come out of float arithmetic.
void expectRect(const UiRect& got, UiRect want) {
    EXPECT_NEAR(got.x, want.x, 1e-3);
    EXPECT_NEAR(got.y, want.y, 1e-3);
    EXPECT_NEAR(got.width, want.width, 1e-3);
    EXPECT_NEAR(got.height, want.height, 1e-3);
}

// Match runs from 0 for width only to 1 for height only.
struct ScaleCase {
    const char* name;
    Vector2 reference;
    float match;
    Vector2 screen;
    float scale;
};

// The scale is the width ratio to the power 1 - match, times the height ratio to the power match.
// For 200 x 50 over 100 x 100 the ratios are 2 and 0.5, which give 1 halfway; a plain average
// would give 1.25. A zero reference cannot be divided by, so it yields 1.
TEST(UiLayoutScale, CanvasScaleBlendsWidthAndHeightInLogSpace) {
    const ScaleCase cases[] = {
        {"the reference itself", {1080, 1920}, 0.5f, {1080, 1920}, 1},
        {"twice the reference", {1080, 1920}, 0.5f, {2160, 3840}, 2},
        {"match width on a wide window", {1080, 1920}, 0, {1280, 720}, 1280.0f / 1080},
        {"match height on a wide window", {1080, 1920}, 1, {1280, 720}, 720.0f / 1920},
        // sqrt(2 * 0.5): a screen twice as wide and half as tall keeps the size.
        {"halfway, wider and shorter", {100, 100}, 0.5f, {200, 50}, 1},
        {"match past 1 is held to height", {100, 100}, 3, {200, 50}, 0.5f},
        {"no reference leaves units as pixels", {0, 0}, 0.5f, {640, 480}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A bare canvas component is enough here, as the calculation reads only its settings and
        // the screen size passed in.
        Canvas canvas;
        canvas.referenceResolution = c.reference;
        canvas.matchWidthOrHeight = c.match;
        EXPECT_NEAR(UiLayout::canvasScale(canvas, c.screen.x, c.screen.y), c.scale, 1e-4);
    }
}

// A placement lists lower anchor, upper anchor, pivot, anchored position and size. The size is
// added to the span between the anchors, so a negative one on a stretched rectangle is a margin.
struct PlaceCase {
    const char* name;
    Placement rect;
    UiRect screen;  // on a 200 x 100 canvas at scale 1: y down from the top
};

// The top-right case puts the pivot at (200, 100) less 5 each way, (195, 95) with y up. The 20 x
// 10 rectangle hangs left and down from there, so it starts at x 175, and its top is 100 - 95 = 5
// from the top of the screen. The bottom bar spans 200 + 0 wide and from 4 to 12 high, so its top
// is at 88.
TEST_F(UiLayoutTest, AnchorsPivotsAndSizesPlaceTheRectangle) {
    const PlaceCase cases[] = {
        {"centred 100 x 50", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {100, 50}}, {50, 25, 100, 50}},
        {"bottom-left corner", at({0, 0}, {20, 10}), {0, 90, 20, 10}},
        {"top-right via anchors and pivot", {{1, 1}, {1, 1}, {1, 1}, {-5, -5}, {20, 10}}, {175, 5, 20, 10}},
        {"stretched with a margin", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-20, -10}}, {10, 5, 180, 90}},
        {"a bar along the bottom", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 4}, {0, 8}}, {0, 88, 200, 8}},
        {"moved up by the anchored position",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 30}, {10, 10}},
         {95, 15, 10, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from a reset engine, so the canvas of the case before plays no part.
        engine::Engine::instance().reset();
        SceneObject* canvas = makeCanvas({200, 100});
        SceneObject* el = makeRect("El", canvas, c.rect);
        UiLayout layout;
        layout.compute(200, 100);
        const UiElement* e = layout.find(*el);
        ASSERT_NE(e, nullptr);
        expectRect(e->screen, c.screen);
    }
}

TEST_F(UiLayoutTest, CanvasScaleMultipliesEveryRectangle) {
    SceneObject* canvas = makeCanvas({200, 100});
    SceneObject* el = makeRect("El", canvas, at({10, 10}, {20, 20}));
    UiLayout layout;
    layout.compute(400, 200);
    // At scale 1 the top edge is 30 above the bottom, or 70 from the top; doubled, that is 140.
    expectRect(layout.find(*el)->screen, {20, 140, 40, 40});
    EXPECT_FLOAT_EQ(layout.find(*el)->scale, 2);
}

TEST_F(UiLayoutTest, ChildrenLayOutInsideTheirParent) {
    SceneObject* canvas = makeCanvas({200, 100});
    SceneObject* panel = makeRect("Panel", canvas, at({100, 0}, {100, 50}));
    SceneObject* child = makeRect("Child", panel, {{1, 1}, {1, 1}, {1, 1}, {}, {10, 10}});
    UiLayout layout;
    layout.compute(200, 100);
    // The panel covers the bottom right quarter, from x 100 and y 50 down. The child hangs from
    // its top right corner, hence 200 - 10 = 190 and 50.
    expectRect(layout.find(*child)->screen, {190, 50, 10, 10});
}

// Unscaled, the square runs from (80, 30) to (120, 70). Halving it about its centre (100, 50)
// gives 20 x 20 at (90, 40). The stretched child has no scale of its own, yet fills the same area
// and reports the inherited 0.5.
TEST_F(UiLayoutTest, LocalScaleShrinksAboutThePivotAndCarriesToChildren) {
    SceneObject* canvas = makeCanvas({200, 100});
    SceneObject* tick = makeRect("Tick", canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {40, 40}});
    SceneObject* inner = makeRect("Inner", tick, test::stretch());
    tick->transform().setLocalScale({0.5f, 0.5f, 1});
    UiLayout layout;
    layout.compute(200, 100);
    expectRect(layout.find(*tick)->screen, {90, 40, 20, 20});
    expectRect(layout.find(*inner)->screen, {90, 40, 20, 20});
    EXPECT_FLOAT_EQ(layout.find(*inner)->scale, 0.5f);
}

// The pivot is the lower left corner at (10, 10), which is y 90 from the top. The element keeps
// its entry in the layout with an empty rectangle there.
TEST_F(UiLayoutTest, ZeroScaleCollapsesToThePivot) {
    SceneObject* canvas = makeCanvas({200, 100});
    SceneObject* tick = makeRect("Tick", canvas, {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {40, 40}});
    tick->transform().setLocalScale(Vector3::zero());
    UiLayout layout;
    layout.compute(200, 100);
    expectRect(layout.find(*tick)->screen, {10, 90, 0, 0});
}

// Alpha is a product, 0.5 * 0.5 = 0.25, while a switch turned off at either level is off below it.
// The innermost group ignores its parents, so it keeps its own 0.8 instead of 0.2 and both
// switches stay on.
TEST_F(UiLayoutTest, GroupsMultiplyAlphaAndAndTheirSwitchesDownTheTree) {
    SceneObject* canvas = makeCanvas({200, 100});
    SceneObject* outer = makeRect("Outer", canvas, test::stretch());
    SceneObject* inner = makeRect("Inner", outer, test::stretch());
    SceneObject* loose = makeRect("Loose", inner, test::stretch());
    auto* g1 = outer->addComponent<UiGroup>();
    g1->setAlpha(0.5f);
    g1->setInteractable(false);
    auto* g2 = inner->addComponent<UiGroup>();
    g2->setAlpha(0.5f);
    g2->setBlocksRaycasts(false);
    auto* g3 = loose->addComponent<UiGroup>();
    g3->setAlpha(0.8f);
    g3->ignoreParentGroups = true;

    UiLayout layout;
    layout.compute(200, 100);
    const UiElement* i = layout.find(*inner);
    EXPECT_FLOAT_EQ(i->alpha, 0.25f);
    EXPECT_FALSE(i->interactable);
    EXPECT_FALSE(i->blocksRaycasts);
    const UiElement* l = layout.find(*loose);
    EXPECT_FLOAT_EQ(l->alpha, 0.8f);
    EXPECT_TRUE(l->interactable);
    EXPECT_TRUE(l->blocksRaycasts);
    // The layout and the components' own walk agree.
    EXPECT_FLOAT_EQ(i->alpha, UiGroup::effectiveAlpha(*inner));
}

// Covers four ways to be left out: inactive itself, active under an inactive parent, under a
// disabled canvas whose object is still active, and with no canvas above it.
TEST_F(UiLayoutTest, InactiveObjectsAndDisabledCanvasesAreLeftOut) {
    SceneObject* canvas = makeCanvas({200, 100});
    SceneObject* hidden = makeRect("Hidden", canvas, test::stretch());
    SceneObject* under = makeRect("Under", hidden, test::stretch());
    hidden->setActive(false);
    SceneObject* off = makeCanvas({200, 100}, 0.5f, 0, "Off");
    SceneObject* offChild = makeRect("OffChild", off, test::stretch());
    off->getComponent<Canvas>()->setEnabled(false);
    SceneObject* noCanvas = World::current().createObject("Loose", nullptr, true);

    UiLayout layout;
    layout.compute(200, 100);
    EXPECT_NE(layout.find(*canvas), nullptr);
    EXPECT_EQ(layout.find(*hidden), nullptr);
    EXPECT_EQ(layout.find(*under), nullptr);
    EXPECT_EQ(layout.find(*offChild), nullptr);
    EXPECT_EQ(layout.find(*noCanvas), nullptr);
}

// The canvas with the higher order is created first and B1child after B2, so creation order alone
// would fail. Within a canvas a parent comes before its children, and a whole subtree before the
// next sibling.
TEST_F(UiLayoutTest, CanvasesDrawBySortingOrderThenTreeOrder) {
    SceneObject* top = makeCanvas({200, 100}, 0.5f, 5, "Top");
    SceneObject* a = makeRect("A", top, test::stretch());
    SceneObject* bottom = makeCanvas({200, 100}, 0.5f, -1, "Bottom");
    SceneObject* b1 = makeRect("B1", bottom, test::stretch());
    SceneObject* b2 = makeRect("B2", bottom, test::stretch());
    SceneObject* b1child = makeRect("B1child", b1, test::stretch());

    UiLayout layout;
    layout.compute(200, 100);
    std::vector<SceneObject*> order;
    for (const UiElement& e : layout.elements()) order.push_back(e.object);
    std::vector<SceneObject*> want{bottom, b1, b1child, b2, top, a};
    EXPECT_EQ(order, want);
}

// The clip applies to what lies inside the viewport, not to the view itself or its neighbour. It
// is stored beside the rectangle: the content still reports its full width of 300.
TEST_F(UiLayoutTest, AScrollViewClipsEverythingInsideItsViewport) {
    SceneObject* canvas = makeCanvas({200, 100});
    SceneObject* view = makeRect("View", canvas, at({0, 0}, {100, 100}));
    SceneObject* viewport = makeRect("Viewport", view, test::stretch());
    SceneObject* content = makeRect("Content", viewport, at({0, 0}, {300, 100}));
    auto* sv = view->addComponent<ScrollView>();
    sv->viewport = viewport->transformAs<RectTransform>();
    sv->content = content->transformAs<RectTransform>();
    SceneObject* beside = makeRect("Beside", canvas, at({100, 0}, {100, 100}));

    UiLayout layout;
    layout.compute(200, 100);
    EXPECT_FALSE(layout.find(*view)->clipped);
    ASSERT_TRUE(layout.find(*content)->clipped);
    expectRect(layout.find(*content)->clip, {0, 0, 100, 100});
    expectRect(layout.find(*content)->screen, {0, 0, 300, 100});
    EXPECT_FALSE(layout.find(*beside)->clipped);
}

// Works from the object upwards for a given screen size, with no compute call. The panel stretches
// over the canvas less 20 each way, so 200 x 150 gives 180 x 130. Without a canvas above there is
// nothing to measure against and the size is zero.
TEST_F(UiLayoutTest, SizeOfWalksUpToTheCanvas) {
    SceneObject* canvas = makeCanvas({200, 100}, 0);
    SceneObject* panel = makeRect("Panel", canvas, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-20, -20}});
    SceneObject* loose = World::current().createObject("Loose", nullptr, true);
    // Matching width on a 400-wide screen halves the units: the canvas is 200 x 150.
    Vector2 s = UiLayout::sizeOf(*panel->transformAs<RectTransform>(), {400, 300});
    EXPECT_FLOAT_EQ(s.x, 180);
    EXPECT_FLOAT_EQ(s.y, 130);
    Vector2 none = UiLayout::sizeOf(*loose->transformAs<RectTransform>(), {400, 300});
    EXPECT_FLOAT_EQ(none.x, 0);
    EXPECT_FLOAT_EQ(none.y, 0);
}

}  // namespace
}  // namespace engine
