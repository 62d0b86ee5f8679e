/*
 * Checks how a scroll view moves its content by drag, fling, wheel and code, and how it bounds
 * that movement. Pointer calls go to the EventSystem and act on the content at once, while inertia
 * and spring-back need frames to run. The result is read as the content's anchored x, which falls
 * as the content moves left.
 */
#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"

namespace engine {
namespace {

using test::at;
using test::makeCanvas;
using test::makeRect;

// A 100 x 100 view at the left of a 200 x 100 screen (scale 1) over a 300-wide strip of content
// whose left edge starts at the view's left edge: it scrolls from x 0 to x -200.
class ScrollViewTest : public test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        Screen::setHeadlessSize(200, 100);
        SceneObject* canvas = makeCanvas({200, 100});
        view = makeRect("View", canvas, at({0, 0}, {100, 100}));
        view->addComponent<Image>();
        // Anchors and pivot all sit at the top-left corner, so the anchored x is the offset
        // between the left edges of content and view.
        content = makeRect("Content", view, {{0, 1}, {0, 1}, {0, 1}, {}, {300, 100}});
        sv = view->addComponent<ScrollView>();
        sv->content = content->transformAs<RectTransform>();
        sv->vertical = false;
    }

    float x() const { return content->transformAs<RectTransform>()->anchoredPosition().x; }
    void setX(float v) { content->transformAs<RectTransform>()->setAnchoredPosition({v, 0}); }
    static EventSystem& es() { return EventSystem::current(); }

    // Press, cross the threshold, then drag by `dx` more; the frame runs between moves when asked.
    void drag(float dx, bool release = true) {
        // The first move of 20 pixels only crosses the drag threshold and shifts nothing; the
        // content follows from there. With dx -30 the pointer goes 50, 20 less to 30, then to 0,
        // and the content moves by -30. With dx -40 it ends at -10, off the view, and the drag
        // still counts.
        es().pointerDown({50, 50});
        es().pointerMove({50 + (dx < 0 ? -20.0f : 20.0f), 50});
        es().pointerMove({50 + (dx < 0 ? -20.0f : 20.0f) + dx, 50});
        if (release) es().pointerUp({50 + (dx < 0 ? -20.0f : 20.0f) + dx, 50});
    }

    SceneObject* view = nullptr;
    SceneObject* content = nullptr;
    ScrollView* sv = nullptr;
};

// Equal bounds demand an exact place; the elastic case has a range, as the content follows only
// part of the way.
struct DragCase {
    const char* name;
    ScrollMovement movement;
    float start;
    float dx;
    float lo, hi;  // where the content may be right after the drag
};

TEST_F(ScrollViewTest, DraggingMovesTheContentWithinItsMovementRule) {
    const DragCase cases[] = {
        {"free drag inside the range", ScrollMovement::Clamped, 0, -30, -30, -30},
        {"clamped at the start", ScrollMovement::Clamped, 0, 40, 0, 0},
        {"clamped at the end", ScrollMovement::Clamped, -190, -40, -200, -200},
        {"elastic gives a little past the start", ScrollMovement::Elastic, 0, 40, 1, 39},
        {"unrestricted goes anywhere", ScrollMovement::Unrestricted, 0, 40, 40, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sv->movementType = c.movement;
        // Each case sets its own start, since the content stays where the last drag left it. From
        // -190 a drag of -40 would reach -230 and is held at -200.
        setX(c.start);
        drag(c.dx);
        EXPECT_GE(x(), c.lo - 1e-3);
        EXPECT_LE(x(), c.hi + 1e-3);
    }
}

TEST_F(ScrollViewTest, AHorizontalViewIgnoresVerticalMotion) {
    sv->movementType = ScrollMovement::Unrestricted;
    es().pointerDown({50, 50});
    // Vertical motion alone crosses the threshold here, so the whole x change of the next move, 50
    // to 30, reaches the content.
    es().pointerMove({50, 80});
    es().pointerMove({30, 90});
    es().pointerUp({30, 90});
    EXPECT_FLOAT_EQ(x(), -20);
    EXPECT_FLOAT_EQ(content->transformAs<RectTransform>()->anchoredPosition().y, 0);
}

TEST_F(ScrollViewTest, PixelDragsBecomeCanvasUnits) {
    Screen::setHeadlessSize(400, 200);  // scale 2
    sv->movementType = ScrollMovement::Unrestricted;
    es().pointerDown({100, 100});
    es().pointerMove({80, 100});
    // After the threshold move this one covers -60 pixels, which is -30 canvas units at scale 2.
    es().pointerMove({20, 100});
    es().pointerUp({20, 100});
    EXPECT_FLOAT_EQ(x(), -30);
}

TEST_F(ScrollViewTest, AnElasticViewSpringsBackAfterTheRelease) {
    sv->movementType = ScrollMovement::Elastic;
    drag(40);
    ASSERT_GT(x(), 0);
    // One second of frames at 60 fps, enough to settle; the velocity must then be exactly zero,
    // not merely small.
    frames(60);
    EXPECT_NEAR(x(), 0, 1e-3);
    EXPECT_EQ(sv->velocity(), Vector2{});
}

TEST_F(ScrollViewTest, AFlingGlidesOnSlowingDownThenStops) {
    sv->movementType = ScrollMovement::Clamped;
    sv->inertia = true;
    setX(0);
    es().pointerDown({90, 50});
    es().pointerMove({70, 50});
    float px = 70;
    for (int i = 0; i < 6; ++i) {
        // Five units a frame comes to about 300 a second, and six such moves leave the content
        // near -30, well short of the end at -200.
        px -= 5;
        es().pointerMove({px, 50});
        frame();
    }
    es().pointerUp({px, 50});
    float released = x();
    float v0 = sv->velocity().x;
    EXPECT_LT(v0, -100) << "five units a frame at 60 fps is a fast fling";
    frame();
    float v1 = sv->velocity().x;
    EXPECT_LT(x(), released);
    // Both velocities are negative, so the greater one is the slower.
    EXPECT_GT(v1, v0) << "slowing down";
    frames(600);
    EXPECT_FLOAT_EQ(sv->velocity().x, 0);
    EXPECT_GE(x(), -200);
}

TEST_F(ScrollViewTest, WithoutInertiaTheContentStopsAtTheRelease) {
    sv->movementType = ScrollMovement::Clamped;
    sv->inertia = false;
    es().pointerDown({90, 50});
    es().pointerMove({70, 50});
    for (int i = 0; i < 4; ++i) {
        // Ends at 50, the same point as the release, so any later movement would have to come from
        // inertia.
        es().pointerMove({70.0f - 5 * (i + 1), 50});
        frame();
    }
    es().pointerUp({50, 50});
    float released = x();
    frames(10);
    EXPECT_FLOAT_EQ(x(), released);
}

TEST_F(ScrollViewTest, APressStopsAGlide) {
    sv->setVelocity({-500, 0});
    es().pointerDown({50, 50});
    // Read before a frame runs: the press itself clears the velocity.
    EXPECT_EQ(sv->velocity(), Vector2{});
    es().pointerUp({50, 50});
}

// The range is content width less view width, 300 - 100 = 200, so x -100 is 0.5 and x -200 is 1.
TEST_F(ScrollViewTest, NormalizedPositionSpansTheScrollableRange) {
    setX(-100);
    EXPECT_NEAR(sv->normalizedPosition().x, 0.5f, 1e-4);
    sv->setNormalizedPosition({1, 0});
    EXPECT_NEAR(x(), -200, 1e-3);
    sv->setNormalizedPosition({0, 0});
    EXPECT_NEAR(x(), 0, 1e-3);
}

TEST_F(ScrollViewTest, TheWheelScrollsSideways) {
    sv->movementType = ScrollMovement::Clamped;
    // The delta is vertical, yet a view that scrolls only sideways uses it for x. One notch down
    // moves the content left by one sensitivity step; ten notches up would overshoot and are
    // clamped at 0.
    es().scroll({50, 50}, {0, -1});
    EXPECT_FLOAT_EQ(x(), -sv->scrollSensitivity);
    es().scroll({50, 50}, {0, 10});
    EXPECT_FLOAT_EQ(x(), 0);
}

TEST_F(ScrollViewTest, ContentOutsideTheViewportCannotBeHit) {
    int clicks = 0;
    SceneObject* item = makeRect("Item", content, at({100, 0}, {100, 100}));
    item->addComponent<Image>();
    item->addComponent<Button>()->onClick.addListener([&] { ++clicks; });
    // The item covers x 100 to 200, so its rectangle holds this point, but the view ends at 100
    // and the press must not reach the button.
    es().pointerDown({150, 50});
    es().pointerUp({150, 50});
    EXPECT_EQ(clicks, 0);
    setX(-100);  // now the item is in view
    es().pointerDown({50, 50});
    es().pointerUp({50, 50});
    EXPECT_EQ(clicks, 1);
}

// Idle frames must stay silent. A drag may raise several events, so only a lower bound is checked.
TEST_F(ScrollViewTest, ValueChangedFiresOnMovesOnly) {
    int changes = 0;
    sv->movementType = ScrollMovement::Unrestricted;
    sv->onValueChanged.addListener([&] { ++changes; });
    frames(3);
    EXPECT_EQ(changes, 0);
    drag(-10);
    EXPECT_GE(changes, 1);
}

}  // namespace
}  // namespace engine
