/*
 * Drives a paged scroll view with frames, pointer events and direct calls, and checks which page
 * becomes current and where the content comes to rest. A test builds the view with its pages, may
 * still change fields or icons, and then plays a frame before it looks at the layout. After that a
 * drag, wheel step, button click or call picks the page at once, while the content glides there
 * over later frames. The current page is static and outlives each widget, so the fixture resets it
 * around each test.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/StaticRegistry.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputFeed.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiTestScene.h"
#include "korvex/Logged.h"
#include "korvex/ScrollSnapper.h"

using engine::Image;
using engine::RectTransform;
using engine::SceneObject;
using engine::ScrollView;
using engine::Vector2;
using KorvexUtils::ScrollSnapper;

namespace {

// A 1080 x 1920 screen at canvas scale 1, a viewport in its middle, one child per page.
class ScrollSnapperTest : public engine::test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // Reset before any widget exists, because a new snapper opens on whatever page this static
        // holds.
        ScrollSnapper::_currentPage = 0;
        canvas = engine::test::makeCanvas({1080, 1920});
    }
    void TearDown() override {
        // Reset again so that other suites in the same process don't inherit the last page of this
        // one.
        ScrollSnapper::_currentPage = 0;
        UiFixture::TearDown();
    }

    // Builds view, content and pages, and returns the snapper before any frame has been played.
    // Callers use that gap to set buttons, change the scroll view or disturb the icon row, then
    // call frame(). The default width of 1080.6 is deliberately not whole, so that tests can see
    // the page distance cut down to 1080.
    ScrollSnapper* build(int pages, Vector2 viewSize = {1080.6f, 600}, bool horizontal = true,
                         bool vertical = false, bool icons = false) {
        view =
            engine::test::makeRect("View", canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, viewSize});
        view->addComponent<Image>();
        content = engine::test::makeRect("Content", view, {{0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}, {}, {0, 0}});
        for (int i = 0; i < pages; ++i)
            engine::test::makeRect("Page" + std::to_string(i), content,
                                   {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, viewSize});
        // The scroll view gets its content and directions before the snapper is added, so the
        // snapper never meets a half-configured view.
        sv = view->addComponent<ScrollView>();
        sv->content = content->transformAs<RectTransform>();
        sv->horizontal = horizontal;
        sv->vertical = vertical;
        if (icons) {
            // The row hangs on the canvas, not on the view, so destroying the view leaves it
            // behind.
            iconRow = engine::test::makeRect("Icons", canvas,
                                             {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 40}, {300, 40}});
            for (int i = 0; i < pages; ++i) engine::test::makeRect("Dot", iconRow, {})->addComponent<Image>();
        }
        snap = view->addComponent<ScrollSnapper>();
        if (icons) {
            snap->unselectedPage = "rounded";
            snap->selectedPage = "circle";
            snap->pageSelectionIcons = &iconRow->transform();
        }
        return snap;
    }

    Vector2 pos() const { return content->transformAs<RectTransform>()->anchoredPosition(); }
    // Needs a widget built with icons, since iconRow is null otherwise, and an Image on the child
    // at that index.
    std::string iconSprite(int i) const {
        return iconRow->transform().getChild(std::size_t(i))->sceneObject().getComponent<Image>()->sprite;
    }

    // A press in the view's middle, a move past the drag threshold, then `dx` more spread over
    // `frames` frames, and a release: all through the window's event path.
    void mouseDrag(float dx, int steps, bool touch = false) {
        // Pointer positions are in screen pixels, and (540, 960) is the centre of the 1080 x 1920
        // screen, where the view lies.
        const float y = 960;
        float x = 540;
        // Sends one event: a press or release when `button` holds a value, a plain move when it is
        // empty. With `touch` set, a matching touch is sent along under the fixed id 7, so that
        // press, moves and release belong to one finger.
        auto send = [&](std::optional<bool> button, Vector2 p) {
            engine::PlatformEvents ev;
            if (button) {
                ev.pointerButtons.push_back({engine::PointerButton::Left, *button, p, touch});
                if (touch)
                    ev.touches.push_back(
                        {7, *button ? engine::TouchPhase::Began : engine::TouchPhase::Ended, p});
            } else {
                ev.pointerMoved = true;
                if (touch) ev.touches.push_back({7, engine::TouchPhase::Moved, p});
            }
            ev.pointerPosition = p;
            engine::InputFeed::apply(ev);
        };
        send(true, {x, y});
        frame();
        // These 12 pixels come on top of dx. For dx = -150 the pointer goes from 540 to 528, where
        // the drag begins, and is released at 378.
        x += dx < 0 ? -12.0f : 12.0f;  // past the threshold: the drag begins here
        send(std::nullopt, {x, y});
        for (int i = 0; i < steps; ++i) {
            frame();
            // The position is computed from the start each time, so the last move lands on x + dx,
            // give or take rounding, and the release adds no further travel. A frame passes before
            // each move and none before the release, so the drag lasts `steps` frames.
            send(std::nullopt, {x + dx * float(i + 1) / float(steps), y});
        }
        send(false, {x + dx, y});
    }

    // Plays frames until the glide ends and returns how many it took. The limit keeps a glide that
    // never ends from hanging the test; a caller who cares must check the outcome, as reaching the
    // limit isn't reported here.
    int settle(int limit = 600) {
        int n = 0;
        while (snap->gliding() && n < limit) {
            frame();
            ++n;
        }
        return n;
    }

    // None of these pointers owns its object. Each build() overwrites view, content, sv and snap,
    // and iconRow too when icons are asked for; after destroyNow they dangle until the next build.
    SceneObject* canvas = nullptr;
    SceneObject* view = nullptr;
    SceneObject* content = nullptr;
    SceneObject* iconRow = nullptr;
    ScrollView* sv = nullptr;
    ScrollSnapper* snap = nullptr;
};

}  // namespace

TEST_F(ScrollSnapperTest, LaysPagesOutOneWholeViewportApart) {
    build(3);
    // An elastic view would pull the 0.6 units the whole-unit layout leaves uncovered.
    sv->movementType = engine::ScrollMovement::Unrestricted;
    frame();
    // The page distance is 1080.6 cut to 1080, so three pages need 3 * 1080 = 3240 units. The
    // content is centred, hence page 0 shows at +1080, page 1 at 0 and page 2 at -1080: the
    // content moves opposite to the page it reveals.
    EXPECT_EQ(content->transformAs<RectTransform>()->sizeDelta(), Vector2(3240, 0));
    ASSERT_EQ(snap->pagePositions().size(), 3u);
    EXPECT_EQ(snap->pagePositions()[0], Vector2(1080, 0));
    EXPECT_EQ(snap->pagePositions()[1], Vector2(0, 0));
    EXPECT_EQ(snap->pagePositions()[2], Vector2(-1080, 0));
    EXPECT_EQ(snap->fastSwipeThresholdMaxLimit(), 1080);
    EXPECT_EQ(pos(), Vector2(1080, 0)) << "opens on the shared page 0";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(content->transform()
                      .getChild(std::size_t(i))
                      ->sceneObject()
                      .transformAs<RectTransform>()
                      ->anchoredPosition(),
                  Vector2(float(-1080 + 1080 * i), 0));
}

// The height of 800.9 is cut to 800, giving 3 * 800 = 2400. The signs are the reverse of the
// horizontal case: later pages lie below, so the content has to move up, from -800 to 800.
TEST_F(ScrollSnapperTest, VerticalPagesStackDownward) {
    build(3, {600, 800.9f}, false, true);
    frame();
    EXPECT_EQ(content->transformAs<RectTransform>()->sizeDelta(), Vector2(0, 2400));
    EXPECT_EQ(snap->pagePositions()[0], Vector2(0, -800));
    EXPECT_EQ(snap->pagePositions()[2], Vector2(0, 800));
    EXPECT_EQ(snap->fastSwipeThresholdMaxLimit(), 800);
}

TEST_F(ScrollSnapperTest, BothOrNeitherDirectionWarnsAndPagesSideways) {
    for (bool both : {true, false}) {
        SCOPED_TRACE(both ? "both" : "neither");
        // A fresh capture for each pass, so the warning from the first can't satisfy the check in
        // the second.
        engine::LogCapture log;
        build(2, {1080, 600}, both, both);
        frame();
        EXPECT_TRUE(
            log.contains(engine::LogLevel::Warning,
                         "Confusing setting of horizontal/vertical direction. Default set to horizontal."));
        EXPECT_TRUE(snap->horizontal());
        // Removed at once so that the next pass builds its view without the old one still on the
        // canvas.
        engine::World::current().destroyNow(*view);
    }
}

TEST_F(ScrollSnapperTest, ReleasesSettleByTheFastSwipeRules) {
    struct Case {
        const char* name;
        float dx;   // pointer movement after the drag began; negative moves toward the next page
        int steps;  // frames of 1/60 s between the first drag event and the release
        int start, expected;
    };
    // At 1/60 s a frame, 12 steps take 0.2 s and still count as fast, while 21 take 0.35 s and
    // don't. A travel of 80 is too short and 150 is enough. In the slow drag of -700 the content
    // goes from 1080 to about 380, which is nearer to page 1 at 0 than to page 0.
    const Case cases[] = {
        {"short fast swipe goes one page on", -150, 12, 0, 1},
        {"same swipe too slow settles on the nearest", -150, 21, 0, 0},
        {"fast but too short settles on the nearest", -80, 6, 0, 0},
        {"fast swipe back goes one page back", 150, 6, 1, 0},
        {"a whole page width is never a fast swipe", -1080, 12, 0, 1},
        {"past half a page slowly lands on the nearest", -700, 30, 0, 1},
        {"fast swipe on the last page stays there", -150, 6, 2, 2},
    };
    build(3, {1080, 600});
    frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the content on the starting page at once, so one widget can serve all the cases
        // without leftovers from the one before.
        snap->SetPage(c.start);
        mouseDrag(c.dx, c.steps);
        // Checked before settle(), because the release itself decides the page; the glide merely
        // carries the content there.
        EXPECT_EQ(ScrollSnapper::_currentPage, c.expected);
        settle();
        EXPECT_FALSE(snap->gliding());
        EXPECT_EQ(pos(), snap->pagePositions()[std::size_t(c.expected)]) << "exactly on the page";
    }
}

TEST_F(ScrollSnapperTest, TouchDragsSnapLikeTheMouse) {
    build(3);
    frame();
    mouseDrag(-200, 8, true);
    EXPECT_EQ(ScrollSnapper::_currentPage, 1);
    settle();
    EXPECT_EQ(pos(), Vector2(0, 0));
}

TEST_F(ScrollSnapperTest, AWheelStepTurnsOnePage) {
    build(3, {1080, 600});
    frame();
    struct Case {
        float wheel;
        int page;
    };
    // Toward the player (negative) shows what comes next, as the view itself scrolls.
    for (Case c : {Case{-1, 1}, Case{-1, 2}, Case{-1, 2}, Case{1, 1}}) {
        engine::EventSystem::current().scroll({540, 960}, {0, c.wheel});
        EXPECT_EQ(ScrollSnapper::_currentPage, c.page);
        settle();
        EXPECT_EQ(pos(), snap->pagePositions()[std::size_t(c.page)]);
    }
}

TEST_F(ScrollSnapperTest, GlideCoversASixthPerFrameAndEndsExactlyOnThePage) {
    build(3);
    frame();
    snap->LerpToPage(1);
    // The distance to page 1, which lies at x = 0. It starts at 1080, so 900 should be left after
    // one frame.
    float remaining = pos().x - 0;
    frame();
    EXPECT_NEAR(pos().x, remaining * 5 / 6, 1e-3);
    const int n = settle();
    EXPECT_LT(n, 60) << "1080 units at a sixth a frame is some 35 frames";
    EXPECT_EQ(pos(), Vector2(0, 0));
    // Any speed left in the scroll view would carry the content off the page after the glide.
    EXPECT_EQ(sv->velocity(), Vector2(0, 0));
}

TEST_F(ScrollSnapperTest, IndicesAreClampedAndButtonsFollowThePage) {
    build(3);
    SceneObject* prev = engine::test::makeRect("Prev", canvas, {});
    SceneObject* next = engine::test::makeRect("Next", canvas, {});
    prev->addComponent<engine::Button>();
    next->addComponent<engine::Button>();
    // Set before the first frame; the clicks further down show that the snapper has hooked itself
    // to both buttons by then.
    snap->prevButton = prev;
    snap->nextButton = next;
    frame();
    EXPECT_FALSE(prev->activeSelf());
    EXPECT_TRUE(next->activeSelf());
    struct Case {
        int asked, page;
        bool prev, next;
    };
    // Page and buttons are checked with no frame in between: both change within the call. Asking
    // for 7 gives page 2 and hides Next, asking for -3 gives page 0 and hides Prev, and page 1
    // shows both.
    for (Case c : {Case{7, 2, true, false}, Case{-3, 0, false, true}, Case{1, 1, true, true}}) {
        SCOPED_TRACE(c.asked);
        snap->LerpToPage(c.asked);
        EXPECT_EQ(ScrollSnapper::_currentPage, c.page);
        EXPECT_EQ(prev->activeSelf(), c.prev);
        EXPECT_EQ(next->activeSelf(), c.next);
    }
    next->getComponent<engine::Button>()->click();
    EXPECT_EQ(ScrollSnapper::_currentPage, 2);
    prev->getComponent<engine::Button>()->click();
    EXPECT_EQ(ScrollSnapper::_currentPage, 1);
    // Unlike LerpToPage, this moves the content within the call, so the position can be read
    // without playing a frame. 99 is clamped to page 2.
    snap->SetPage(99);
    EXPECT_EQ(pos(), Vector2(-1080, 0));
}

TEST_F(ScrollSnapperTest, SharedPageOpensAtOnceWithItsIconOnAReturn) {
    // Set before build() to stand for a page remembered from an earlier widget.
    ScrollSnapper::_currentPage = 2;
    build(3, {1080, 600}, true, false, true);
    frame();
    EXPECT_EQ(pos(), Vector2(-1080, 0));
    EXPECT_FALSE(snap->gliding());
    EXPECT_EQ(iconSprite(2), "circle");
    snap->LerpToPage(0);
    settle();
    EXPECT_EQ(iconSprite(0), "circle");
    EXPECT_EQ(iconSprite(2), "rounded");
}

TEST_F(ScrollSnapperTest, IconMismatchesWarnAndDegrade) {
    {
        engine::LogCapture log;
        build(3, {1080, 600}, true, false, true);
        // Makes four icons for three pages. It is added before the first frame, in which the
        // counts are compared.
        engine::test::makeRect("Extra", iconRow, {});
        frame();
        EXPECT_TRUE(
            log.contains(engine::LogLevel::Warning,
                         "Different count of pages and selection icons - will not show page selection"));
        EXPECT_FALSE(snap->showPageSelection());
        engine::World::current().destroyNow(*view);
        engine::World::current().destroyNow(*iconRow);
    }
    {
        engine::LogCapture log;
        build(2, {1080, 600}, true, false, true);
        // The dot is removed at once, so Bare takes its place at index 1. The count still matches
        // the two pages and the selection stays on, with a gap where the Image is missing.
        engine::World::current().destroyNow(iconRow->transform().getChild(1)->sceneObject());
        engine::test::makeRect("Bare", iconRow, {});
        frame();
        EXPECT_TRUE(log.contains(engine::LogLevel::Warning,
                                 "Page selection icon at position 1 is missing Image component"));
        EXPECT_TRUE(snap->showPageSelection());
        snap->LerpToPage(1);
        settle();  // the empty place is skipped, nothing breaks
    }
}

// Covers a snapper without a scroll view and one without pages. In both, paging calls and drags
// have to do nothing, rather than index into an empty list of positions.
TEST_F(ScrollSnapperTest, MissingPiecesLeaveAnIdleWidget) {
    engine::LogCapture log;
    SceneObject* bare = engine::test::makeRect("Bare", canvas, {});
    auto* s = bare->addComponent<ScrollSnapper>();
    frame();
    EXPECT_TRUE(logged(log, "needs a ScrollView"));
    s->NextScreen();
    s->SetPage(3);
    s->onEndDrag({});
    frames(3);
    EXPECT_EQ(s->GetNearestPage(), 0);

    build(0);
    frame();
    snap->NextScreen();
    mouseDrag(-150, 4);
    frames(3);
    EXPECT_EQ(ScrollSnapper::_currentPage, 0);
}

// Scene scripts name this field by its text, so the registry has to find it under exactly that
// name and read the live value, not a copy taken at registration.
TEST_F(ScrollSnapperTest, CurrentPageIsAStaticField) {
    const auto* f = engine::StaticRegistry::findField("ScrollSnapper._currentPage");
    ASSERT_NE(f, nullptr);
    ScrollSnapper::_currentPage = 2;
    EXPECT_EQ(f->get(), 2);
}
