#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestScene.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputFeed.h"
#include "engine/ui/UiGroup.h"

namespace engine {
namespace {

using test::at;
using test::makeCanvas;
using test::makeRect;

// A 300 x 200 screen: a start screen with Left and Right buttons side by side and Below under
// Left, each counting its clicks; events go in the way the windowed loop hands them over.
class FocusScopeTest : public test::UiFixture {
public:
    void SetUp() override {
        UiFixture::SetUp();
        Screen::setHeadlessSize(300, 200);
        canvas = makeCanvas({300, 200});
        screen = makeRect("Screen", canvas, test::stretch());
        left = addButton("Left", screen, {20, 120});
        right = addButton("Right", screen, {180, 120});
        below = addButton("Below", screen, {20, 20});
        scope = screen->addComponent<FocusScope>();
        scope->defaultButton = right;
        scope->onBack.addListener([this] { ++backs; });
        Engine::instance().hooks().platformEvents = [this] {
            last = InputFeed::apply(pending);
            pending = {};
        };
        frame();
    }
    void TearDown() override {
        Engine::instance().hooks().platformEvents = nullptr;
        UiFixture::TearDown();
    }
    Button* addButton(const std::string& name, SceneObject* parent, Vector2 corner) {
        SceneObject* o = makeRect(name, parent, at(corner, {100, 60}));
        o->addComponent<Image>();
        Button* b = o->addComponent<Button>();
        b->onClick.addListener([this, name] { clicks.push_back(name); });
        return b;
    }
    void key(KeyCode k) {
        pending.keysDown.push_back(k);
        pending.keysDownTimes.push_back(12.5);
        frame();
    }
    void pad(ControllerButton b) {
        pending.controllerButtons.push_back({0, b, true, 3.25});
        frame();
    }
    // Press and release in one poll: a quick click.
    void quickClick(Vector2 p, double when = 7.0) {
        PointerButtonEvent e;
        e.position = p;
        e.timestamp = when;
        pending.pointerButtons.push_back(e);
        e.down = false;
        pending.pointerButtons.push_back(e);
        frame();
    }
    // Screen pixels, y down: the centre of Left is (70, 50).
    static Vector2 centreOfLeft() { return {70, 50}; }

    SceneObject* canvas = nullptr;
    SceneObject* screen = nullptr;
    Button *left = nullptr, *right = nullptr, *below = nullptr;
    FocusScope* scope = nullptr;
    PlatformEvents pending;
    InputFeed::Result last;
    std::vector<std::string> clicks;
    int backs = 0;
};

TEST_F(FocusScopeTest, AQuickClickOnAButtonIsTheButtonsAndNotATap) {
    quickClick(centreOfLeft());
    EXPECT_EQ(clicks, std::vector<std::string>{"Left"});
    EXPECT_FALSE(Input::tapped());
    EXPECT_TRUE(Input::pointerTakenByUi());
    EXPECT_TRUE(Input::getMouseButtonDown(0));  // raw button state still says what happened

    // The same click beside every button is a tap, with the platform's time kept.
    quickClick({150, 190}, 9.5);
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_TRUE(Input::tapped());
    EXPECT_DOUBLE_EQ(Input::tapTime(), 9.5);
    frame();
    EXPECT_FALSE(Input::tapped());
}

TEST_F(FocusScopeTest, APressThatHidesItsButtonIsStillNotATap) {
    // The start button's click hides the start screen within the same poll.
    left->onClick.addListener([this] { screen->setActive(false); });
    quickClick(centreOfLeft());
    EXPECT_EQ(clicks, std::vector<std::string>{"Left"});
    EXPECT_FALSE(Input::tapped());
}

TEST_F(FocusScopeTest, AFingerOnAButtonIsNotATapEither) {
    TouchEvent t;
    t.id = 4;
    t.position = centreOfLeft();
    t.timestamp = 2;
    pending.touches.push_back(t);
    frame();
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_FALSE(Input::tapped());
    t.id = 5;
    t.position = {150, 190};
    pending.touches.push_back(t);
    frame();
    EXPECT_TRUE(Input::tapped());
    EXPECT_DOUBLE_EQ(Input::tapTime(), 2);
}

TEST_F(FocusScopeTest, SubmitKeysAndSouthPressTheDefaultButtonAndNeverReachTheGame) {
    const struct {
        const char* what;
        KeyCode key;
        ControllerButton pad;
    } cases[] = {{"Return", KeyCode::Return, ControllerButton::Other},
                 {"Space", KeyCode::Space, ControllerButton::Other},
                 {"South", KeyCode::None, ControllerButton::South}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clicks.clear();
        if (c.key != KeyCode::None)
            key(c.key);
        else
            pad(c.pad);
        EXPECT_EQ(clicks, std::vector<std::string>{"Right"});
        EXPECT_FALSE(Input::tapped());
        EXPECT_FALSE(Input::getKeyDown(KeyCode::Space));
        EXPECT_TRUE(EventSystem::current().focusHighlightVisible());
    }
}

// A press the UI takes still tells when it happened, to the button it clicks and for the rest of
// that frame only, so a click can be timed finer than a frame.
TEST_F(FocusScopeTest, APressTakenByTheUiKeepsItsPlatformTimeForItsFrame) {
    std::vector<double> seen;
    right->onClick.addListener([&] { seen.push_back(Input::eventClock() - Input::lastPressTime()); });
    const struct {
        const char* what;
        int kind;  // 0 key, 1 pad, 2 click
        double when;
    } cases[] = {{"Space", 0, 12.5}, {"South", 1, 3.25}, {"quick click", 2, 7.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        seen.clear();
        pending.polledAt = c.when + 0.004;
        if (c.kind == 0)
            key(KeyCode::Space);
        else if (c.kind == 1)
            pad(ControllerButton::South);
        else
            quickClick({230, 50}, c.when);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_NEAR(seen[0], 0.004, 1e-9);
        EXPECT_NEAR(Input::lastPressTime(), c.when, 1e-9);
        frame();
        EXPECT_EQ(Input::lastPressTime(), -1) << "a later frame with no press has none";
    }
}

TEST_F(FocusScopeTest, ArrowsDpadAndStickMoveFocusToTheNearestButtonThatWay) {
    EventSystem& es = EventSystem::current();
    EXPECT_EQ(es.focusedButton(), right);
    key(KeyCode::LeftArrow);
    EXPECT_EQ(es.focusedButton(), left);
    key(KeyCode::LeftArrow);  // nothing further left: focus stays
    EXPECT_EQ(es.focusedButton(), left);
    pad(ControllerButton::DPadDown);
    EXPECT_EQ(es.focusedButton(), below);
    key(KeyCode::RightArrow);  // Right is up and to the right: the only button that way
    EXPECT_EQ(es.focusedButton(), right);
    key(KeyCode::UpArrow);
    EXPECT_FALSE(Input::getKeyDown(KeyCode::UpArrow));
    key(KeyCode::Return);
    EXPECT_EQ(clicks, std::vector<std::string>{"Right"});
    // A pointer press moves focus to what it pressed and hides the highlight.
    quickClick(centreOfLeft());
    EXPECT_EQ(es.focusedButton(), left);
    EXPECT_FALSE(es.focusHighlightVisible());
}

TEST_F(FocusScopeTest, EscapeAndEastGoBackWhereAScreenBindsIt) {
    key(KeyCode::Escape);
    EXPECT_EQ(backs, 1);
    EXPECT_FALSE(last.escape);
    pad(ControllerButton::East);
    EXPECT_EQ(backs, 2);
    EXPECT_FALSE(Input::tapped());

    // Nothing bound: Escape is the window's again, East a face-button tap.
    scope->onBack = EventList{};
    key(KeyCode::Escape);
    EXPECT_TRUE(last.escape);
    pad(ControllerButton::East);
    EXPECT_TRUE(Input::tapped());
}

TEST_F(FocusScopeTest, AnEscapeNothingTookEndsTheGameOnlyFromTheMenu) {
    scope->onBack = EventList{};
    key(KeyCode::Escape);
    ASSERT_TRUE(last.escape);
    const InputFeed::Result escape = last, taken{}, closed{false, true};
    const struct {
        const char* what;
        InputFeed::Result r;
        const char* scene;
        bool ends;
    } cases[] = {{"Escape on the menu", escape, "Menu2", true},
                 {"Escape in a level", escape, "Game4", false},
                 {"Escape before any scene", escape, "", false},
                 {"Escape a screen took", taken, "Menu2", false},
                 {"close button in a level", closed, "Game4", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(InputFeed::endsGame(c.r, c.scene, "Menu2"), c.ends);
    }
}

TEST_F(FocusScopeTest, WithNoLiveScreenKeysAndPadsAreTaps) {
    // A screen shown but not usable (a result panel waiting at opacity 0) takes no keys.
    screen->addComponent<UiGroup>()->setInteractable(false);
    key(KeyCode::Space);
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(Input::getKeyDown(KeyCode::Space));
    EXPECT_DOUBLE_EQ(Input::keyDownTime(KeyCode::Space), 12.5);
    pad(ControllerButton::South);
    EXPECT_TRUE(Input::tapped());
    EXPECT_DOUBLE_EQ(Input::tapTime(), 3.25);
    EXPECT_EQ(EventSystem::current().activeScope(), nullptr);
}

TEST_F(FocusScopeTest, APopupTakesFocusAndGivesItBackWhenItCloses) {
    key(KeyCode::LeftArrow);  // the screen's focus is on Left now
    SceneObject* popup = makeRect("Popup", canvas, test::stretch());
    popup->setActive(false);
    Button* ok = addButton("Ok", popup, {100, 70});
    auto* popupScope = popup->addComponent<FocusScope>();
    popupScope->defaultButton = ok;
    popup->setActive(true);
    EventSystem& es = EventSystem::current();
    EXPECT_EQ(es.activeScope(), popupScope);
    EXPECT_EQ(es.focusedButton(), ok);
    key(KeyCode::LeftArrow);  // the popup's only button: the screen's stay out of reach
    key(KeyCode::Space);
    EXPECT_EQ(clicks, std::vector<std::string>{"Ok"});
    popup->setActive(false);
    EXPECT_EQ(es.activeScope(), scope);
    EXPECT_EQ(es.focusedButton(), left);
}

// A consent form shown at boot, before the menu's screen enables its own scope.
TEST_F(FocusScopeTest, AModalFormOwnsKeysPadAndPointerUntilItCloses) {
    SceneObject* form = makeRect("Form", canvas, test::stretch());
    form->setActive(false);
    form->addComponent<Image>();  // the backdrop over the whole screen
    Button* yes = addButton("Yes", form, {100, 120});
    Button* no = addButton("No", form, {100, 20});
    auto* modal = form->addComponent<FocusScope>();
    modal->modal = true;
    modal->defaultButton = yes;
    int declines = 0;
    modal->onBack.addListener([&] { ++declines; });
    form->setActive(true);
    // The menu's screen enabled after the form: the form keeps the keys all the same.
    scope->setEnabled(false);
    scope->setEnabled(true);
    EventSystem& es = EventSystem::current();
    EXPECT_EQ(es.activeScope(), modal);

    key(KeyCode::DownArrow);
    EXPECT_EQ(es.focusedButton(), no);
    key(KeyCode::Tab);  // wraps to the first
    EXPECT_EQ(es.focusedButton(), yes);
    pending.keysDown.push_back(KeyCode::LeftShift);
    key(KeyCode::Tab);
    EXPECT_EQ(es.focusedButton(), no);
    pending.keysUp.push_back(KeyCode::LeftShift);
    key(KeyCode::Return);
    pad(ControllerButton::South);
    EXPECT_EQ(clicks, (std::vector<std::string>{"No", "No"}));
    key(KeyCode::Escape);
    pad(ControllerButton::East);
    EXPECT_EQ(declines, 2);
    EXPECT_EQ(backs, 0);
    EXPECT_FALSE(last.escape);

    // Nothing behind it: a key it has no use for, a press on the screen's button, a finger.
    key(KeyCode::F5);
    EXPECT_FALSE(Input::getKeyDown(KeyCode::F5));
    clicks.clear();
    quickClick({230, 50});  // Right, under the backdrop
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(Input::tapped());
    EXPECT_TRUE(es.wouldTake({5, 5}));

    form->setActive(false);
    EXPECT_EQ(es.activeScope(), scope);
    quickClick({230, 50});
    EXPECT_EQ(clicks, std::vector<std::string>{"Right"});
}

}  // namespace
}  // namespace engine
