/*
 * Sends pointer events to EventSystem at screen positions and checks which UI elements hear them.
 * A press finds the top-most raycast target under the pointer and goes to the handler there or on
 * a parent; a release gives a click only if it lands on the same element and no drag has begun.
 * Buttons count their clicks through a listener, and Recorder writes the events it receives into
 * the fixture's log. The screen and the main canvas have the same size, so pointer positions and
 * canvas units agree.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGroup.h"

namespace engine {
namespace {

using test::at;
using test::makeCanvas;
using test::makeRect;

// Writes down what reaches it.
class Recorder : public Behaviour,
                 public PointerDownHandler,
                 public PointerUpHandler,
                 public PointerClickHandler,
                 public BeginDragHandler,
                 public DragHandler,
                 public EndDragHandler {
public:
    // Static, because addComponent creates recorders without a way to pass them a log here. The
    // vector belongs to the fixture; while the pointer is null, note() writes nothing.
    static std::vector<std::string>* log;
    void note(const char* what) {
        if (log) log->push_back(name() + ":" + what);
    }
    void onPointerDown(const PointerEventData&) override { note("down"); }
    void onPointerUp(const PointerEventData&) override { note("up"); }
    void onPointerClick(const PointerEventData&) override { note("click"); }
    void onBeginDrag(const PointerEventData&) override { note("begin"); }
    void onDrag(const PointerEventData&) override { note("drag"); }
    void onEndDrag(const PointerEventData&) override { note("end"); }
};
std::vector<std::string>* Recorder::log = nullptr;

// The screen is the canvas at scale 1: 200 x 100, y down from the top.
class EventSystemTest : public test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        Screen::setHeadlessSize(200, 100);
        canvas = makeCanvas({200, 100});
        Recorder::log = &log;
    }
    void TearDown() override {
        // Cleared before the base class tears down, so an event raised on the way out is not
        // recorded, and no pointer is left to a vector that dies with the fixture.
        Recorder::log = nullptr;
        UiFixture::TearDown();
    }

    // A button with an image, counting its clicks.
    Button* button(const std::string& name, SceneObject* parent, test::Placement r, int& clicks) {
        SceneObject* o = makeRect(name, parent, r);
        // The image gives the button an area that rays can hit.
        o->addComponent<Image>();
        Button* b = o->addComponent<Button>();
        // The counter is held by reference, so it must outlive any click sent to this button.
        b->onClick.addListener([&clicks] { ++clicks; });
        return b;
    }
    void tap(Vector2 p) {
        es().pointerDown(p);
        es().pointerUp(p);
    }
    static EventSystem& es() { return EventSystem::current(); }

    SceneObject* canvas = nullptr;
    std::vector<std::string> log;
};

TEST_F(EventSystemTest, AClickReachesOnlyTheTopMostButton) {
    int below = 0, above = 0;
    button("Below", canvas, at({0, 0}, {100, 100}), below);
    button("Above", canvas, at({50, 0}, {100, 100}), above);  // drawn later, so on top
    // The buttons span x from 0 to 100 and from 50 to 150, so 75 lies in both and 25 only in the
    // lower one.
    tap({75, 50});
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);
    tap({25, 50});  // only the lower one is there
    EXPECT_EQ(below, 1);
    EXPECT_EQ(above, 1);
}

TEST_F(EventSystemTest, TheHigherSortingOrderCanvasIsOnTop) {
    // The popup's sorting order of 10 outranks the order of creation, which decides only among
    // elements of the same canvas.
    SceneObject* popup = makeCanvas({200, 100}, 0.5f, 10, "Popup");
    int game = 0, dialog = 0;
    button("Dialog", popup, at({0, 0}, {200, 100}), dialog);
    button("Game", canvas, at({0, 0}, {200, 100}), game);  // created later, but under
    tap({100, 50});
    EXPECT_EQ(dialog, 1);
    EXPECT_EQ(game, 0);
}

struct CoverCase {
    const char* name;
    bool coverBlocksRaycasts;
    bool coverIsTarget;  // its image takes rays
    int expectedClicks;
};

TEST_F(EventSystemTest, WhatCoversAButtonDecidesWhetherTheClickGetsThrough) {
    const CoverCase cases[] = {
        {"an image over it takes the click", true, true, 0},
        {"a group that does not block rays lets it through", false, true, 1},
        {"an image that is no raycast target lets it through", true, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts over for each case, so the cover from the case before does not lie over the new
        // button. The canvas has to be made again too.
        Engine::instance().reset();
        canvas = makeCanvas({200, 100});
        int clicks = 0;
        button("Button", canvas, at({0, 0}, {200, 100}), clicks);
        SceneObject* cover = makeRect("Cover", canvas, test::stretch());
        // The group sits on the parent and the image on its child, so the group's switch has to
        // reach down the hierarchy. The cover takes the click only if the group blocks rays and
        // the image is a target.
        cover->addComponent<UiGroup>()->setBlocksRaycasts(c.coverBlocksRaycasts);
        SceneObject* pane = makeRect("Pane", cover, test::stretch());
        pane->addComponent<Image>()->raycastTarget = c.coverIsTarget;
        tap({100, 50});
        EXPECT_EQ(clicks, c.expectedClicks);
    }
}

TEST_F(EventSystemTest, ANonInteractableGroupBlocksItsButtonAndWhatIsBelow) {
    int below = 0, inside = 0;
    button("Below", canvas, at({0, 0}, {200, 100}), below);
    SceneObject* panel = makeRect("Panel", canvas, test::stretch());
    // Unlike a group that does not block rays, a non-interactable one still stops them: its button
    // ignores the press, and the button below never hears of it.
    panel->addComponent<UiGroup>()->setInteractable(false);
    Button* b = button("Inside", panel, at({0, 0}, {200, 100}), inside);
    tap({100, 50});
    EXPECT_EQ(inside, 0);
    EXPECT_EQ(below, 0);
    EXPECT_FALSE(b->pressed());
}

TEST_F(EventSystemTest, ALabelOverAButtonPressesTheButton) {
    int clicks = 0;
    Button* b = button("Button", canvas, at({0, 0}, {200, 100}), clicks);
    SceneObject* label = makeRect("Label", &b->sceneObject(), test::stretch());
    label->addComponent<Text>()->setText("Play");
    es().pointerDown({100, 50});
    EXPECT_TRUE(b->pressed());
    // The ray hits the label, which has no press handler, so the press goes up to the button that
    // is its parent.
    EXPECT_EQ(es().raycast({100, 50}), label);
    es().pointerUp({100, 50});
    EXPECT_FALSE(b->pressed());
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, ReleasingOverAnotherButtonClicksNeither) {
    int left = 0, right = 0;
    button("Left", canvas, at({0, 0}, {100, 100}), left);
    button("Right", canvas, at({100, 0}, {100, 100}), right);
    es().pointerDown({50, 50});
    // Press and release land on different buttons, so neither of them has a complete click.
    es().pointerUp({150, 50});
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 0);
}

TEST_F(EventSystemTest, AMoveUnderTheThresholdStillClicks) {
    int clicks = 0;
    Button* b = button("Button", canvas, at({0, 0}, {200, 100}), clicks);
    b->sceneObject().addComponent<Recorder>();  // draggable too
    es().pointerDown({100, 50});
    // One pixel short of the threshold no drag starts, so the release counts as a click although
    // the pointer has moved and the object could be dragged.
    es().pointerMove({100 + EventSystem::kDragThreshold - 1, 50});
    es().pointerUp({100 + EventSystem::kDragThreshold - 1, 50});
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, ADragPastTheThresholdStartsADragAndGivesNoClick) {
    SceneObject* list = makeRect("List", canvas, test::stretch());
    list->addComponent<Image>();
    list->addComponent<Recorder>();
    int clicks = 0;
    Button* b = button("Item", list, at({0, 0}, {200, 100}), clicks);
    es().pointerDown({100, 50});
    EXPECT_TRUE(b->pressed());
    es().pointerMove({100, 55});  // 5 px: not yet
    EXPECT_TRUE(b->pressed());
    // Now 20 px from the press, past the threshold. The button has no drag handler, so the list
    // above it takes the drag, and the button's press is cancelled.
    es().pointerMove({100, 70});
    EXPECT_FALSE(b->pressed()) << "the button lets go once the list takes the drag";
    es().pointerMove({100, 80});
    es().pointerUp({100, 80});
    EXPECT_EQ(clicks, 0);
    // The move that crosses the threshold gives both a begin and a first drag; the next move gives
    // the second. The list has no down entry because the button, being nearer, took the press.
    std::vector<std::string> want{"List:begin", "List:drag", "List:drag", "List:end"};
    EXPECT_EQ(log, want);
}

TEST_F(EventSystemTest, WithoutADragHandlerNothingDrags) {
    SceneObject* plain = makeRect("Plain", canvas, test::stretch());
    plain->addComponent<Image>();
    // Neither the image nor its parent handles presses or drags, so the whole gesture has to run
    // through with no one to receive it.
    es().pointerDown({10, 10});
    es().pointerMove({150, 90});
    es().pointerUp({150, 90});
    EXPECT_TRUE(log.empty());
}

TEST_F(EventSystemTest, EveryHandlerOnTheObjectHearsTheEvent) {
    SceneObject* o = makeRect("Pad", canvas, test::stretch());
    o->addComponent<Image>();
    o->addComponent<Recorder>();
    o->addComponent<Recorder>();
    tap({100, 50});
    // Both recorders on the object hear an event before the next one is sent, and the release
    // comes before the click.
    std::vector<std::string> want{"Pad:down", "Pad:down", "Pad:up", "Pad:up", "Pad:click", "Pad:click"};
    EXPECT_EQ(log, want);
}

TEST_F(EventSystemTest, AClickThatDestroysItsButtonEndsCleanly) {
    int clicks = 0;
    Button* b = button("Once", canvas, at({0, 0}, {200, 100}), clicks);
    SceneObject* obj = &b->sceneObject();
    // Runs after the counting listener and destroys the object at once, while its click is still
    // being delivered. The event system must not reach for the button afterwards, and the second
    // tap has to find nothing there.
    b->onClick.addListener([obj] { World::current().destroyNow(*obj); });
    tap({100, 50});
    EXPECT_EQ(clicks, 1);
    tap({100, 50});
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, ScriptedClicksPressTheCentreAndHonourCovers) {
    int clicks = 0, coverClicks = 0;
    Button* b = button("Button", canvas, at({20, 20}, {40, 20}), clicks);
    // click() presses the middle of the element, here (40, 30), by way of the normal pointer path.
    EXPECT_TRUE(es().click(b->sceneObject()));
    EXPECT_EQ(clicks, 1);

    button("Cover", canvas, at({0, 0}, {200, 100}), coverClicks);
    // True only says that the element has a place on screen to press. The cover lies over that
    // point, so it gets the click and the button's count stays at 1.
    EXPECT_TRUE(es().click(b->sceneObject()));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(coverClicks, 1);

    b->sceneObject().setActive(false);
    EXPECT_FALSE(es().click(b->sceneObject())) << "an inactive element is nowhere on screen";
}

TEST_F(EventSystemTest, ScriptedClicksUseTheDefaultPortraitScreen) {
    // Replaces the fixture's small screen before the new canvas is made, so that canvas and screen
    // again match at scale 1.
    Screen::setHeadlessSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
    Engine::instance().reset();
    SceneObject* c = makeCanvas({1080, 1920});
    int clicks = 0;
    // Top-right corner, 100 units square: only where a 1080 x 1920 screen puts it.
    Button* b = button("Corner", c, {{1, 1}, {1, 1}, {1, 1}, {}, {100, 100}}, clicks);
    EXPECT_TRUE(es().click(b->sceneObject()));
    EXPECT_EQ(clicks, 1);
    // The button covers x from 980 to 1080 and y from 0 to 100, so this is its centre.
    EXPECT_EQ(es().raycast({1030, 50}), &b->sceneObject());
}

TEST_F(EventSystemTest, PointerOverUiAnswersForTheLastPosition) {
    makeRect("Panel", canvas, at({0, 0}, {100, 100}))->addComponent<Image>();
    es().pointerMove({50, 50});
    EXPECT_TRUE(es().isPointerOverUi());
    es().pointerMove({150, 50});
    EXPECT_FALSE(es().isPointerOverUi());
    // Positions are remembered per pointer id; the moves above belong to the default pointer and
    // say nothing about pointer 7.
    EXPECT_FALSE(es().isPointerOverUi(7)) << "a pointer never seen is over nothing";
}

TEST_F(EventSystemTest, PressedTintFollowsThePress) {
    int clicks = 0;
    Button* b = button("Button", canvas, at({0, 0}, {200, 100}), clicks);
    EXPECT_EQ(b->currentTint(), b->normalColor);
    es().pointerDown({100, 50});
    EXPECT_EQ(b->currentTint(), b->pressedColor);
    es().pointerUp({100, 50});
    // The tint follows the button's state at the time of asking: switching interactable off shows
    // the disabled colour at once, without another pointer event.
    b->interactable = false;
    EXPECT_EQ(b->currentTint(), b->disabledColor);
}

}  // namespace
}  // namespace engine
