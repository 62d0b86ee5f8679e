/*
 * Tests the static Input class by feeding it raw presses, releases and touches and then asking
 * what a frame sees. Fed events stay invisible until beginFrame takes them, so the tests go in
 * steps of feed, nextFrame, query. A further nextFrame with nothing fed shows what lasts, such as
 * a held key, and what is true for one frame only. Input's state is shared by the whole process,
 * which is why the fixture and the table loops reset it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/input/Input.h"

using namespace engine;

namespace {
using Phase = Input::Touch::Phase;

// The position defaults to the origin for tests that look only at the phase.
Input::Touch touch(int finger, Phase phase, Vector2 at = {}) {
    Input::Touch t;
    t.fingerId = finger;
    t.phase = phase;
    t.position = at;
    return t;
}

class InputTest : public ::testing::Test {
protected:
    // Reset on both sides keeps a key left held by one test from leaking into the next, or into
    // other tests in the same program.
    void SetUp() override { Input::reset(); }
    void TearDown() override { Input::reset(); }
    // What the next frame sees of what was fed before it.
    void nextFrame() { Input::beginFrame(); }
};
}  // namespace

TEST_F(InputTest, ATapIsTheLeftButtonOrANewTouch) {
    struct Case {
        const char* name;
        std::function<void()> feed;
        bool tapped;
    };
    // The feeds run later, inside the loop, so building this table does not touch Input. Cases
    // that press and release before the frame must still count as a tap, which a check of the held
    // state alone would miss.
    const Case cases[] = {
        {"left button",
         [] {
             Input::pressMouse(0, {10, 10});
         },
         true},
        {"right button",
         [] {
             Input::pressMouse(1, {10, 10});
         },
         false},
        {"middle button",
         [] {
             Input::pressMouse(2, {10, 10});
         },
         false},
        {"left click inside one frame",
         [] {
             Input::pressMouse(0, {});
             Input::releaseMouse(0, {});
         },
         true},
        {"new touch", [] { Input::addTouch(touch(3, Phase::Began)); }, true},
        {"touch down and up inside one frame",
         [] {
             Input::addTouch(touch(3, Phase::Began));
             Input::addTouch(touch(3, Phase::Ended));
         },
         true},
        {"a finger already down moving", [] { Input::addTouch(touch(3, Phase::Moved)); }, false},
        {"controller face button", [] { Input::pressControllerButton(); }, true},
        {"a key", [] { Input::pressKey(KeyCode::Space); }, false},
        {"only a pointer move",
         [] {
             Input::moveMouse({4, 4});
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a button left down by the previous case would still be held, and pressing
        // it again would not count as going down.
        Input::reset();
        c.feed();
        EXPECT_FALSE(Input::tapped()) << "nothing counts before the frame takes it";
        nextFrame();
        EXPECT_EQ(Input::tapped(), c.tapped);
        nextFrame();
        EXPECT_FALSE(Input::tapped()) << "a press is a tap for one frame only";
    }
}

TEST_F(InputTest, KeyAndButtonQueriesAskWhetherItWentDownThisFrame) {
    Input::pressKey(KeyCode::UpArrow);
    Input::pressMouse(0, {});
    nextFrame();
    EXPECT_TRUE(Input::getKeyDown(KeyCode::UpArrow));
    EXPECT_TRUE(Input::getMouseButtonDown(0));
    // Nothing is fed before this frame, so the down flags clear while the held state stays.
    nextFrame();
    EXPECT_FALSE(Input::getKeyDown(KeyCode::UpArrow)) << "held, not gone down again";
    EXPECT_TRUE(Input::getKey(KeyCode::UpArrow));
    EXPECT_FALSE(Input::getMouseButtonDown(0));
    EXPECT_TRUE(Input::getMouseButton(0));
    // A press of a key that is already held changes nothing; only a release in between makes the
    // next press count as down.
    Input::pressKey(KeyCode::UpArrow);  // the platform's key repeat
    nextFrame();
    EXPECT_FALSE(Input::getKeyDown(KeyCode::UpArrow));
    Input::releaseKey(KeyCode::UpArrow);
    Input::releaseMouse(0, {});
    nextFrame();
    EXPECT_TRUE(Input::getKeyUp(KeyCode::UpArrow));
    EXPECT_TRUE(Input::getMouseButtonUp(0));
    EXPECT_FALSE(Input::getKey(KeyCode::UpArrow));
    Input::pressKey(KeyCode::UpArrow);
    nextFrame();
    EXPECT_TRUE(Input::getKeyDown(KeyCode::UpArrow)) << "down again after a release";

    // One call covers two frames: the key goes down in the first and up in the second, with no
    // release fed by the test.
    Input::tapKey(KeyCode::Space);
    nextFrame();
    EXPECT_TRUE(Input::getKeyDown(KeyCode::Space));
    nextFrame();
    EXPECT_TRUE(Input::getKeyUp(KeyCode::Space)) << "a scripted tap lets go one frame later";
    EXPECT_FALSE(Input::getKey(KeyCode::Space));
}

TEST_F(InputTest, Fire1IsTheLeftButtonOrLeftCtrlAndFire2TheRightButtonOrLeftAlt) {
    struct Case {
        const char* name;
        std::function<void()> press;
        bool fire1, fire2;
    };
    // Some rows expect neither button, which pins the mapping to the left Ctrl and left Alt keys
    // and leaves out their right-hand twins.
    const Case cases[] = {
        {"left button", [] { Input::pressMouse(0, {}); }, true, false},
        {"left ctrl", [] { Input::pressKey(KeyCode::LeftControl); }, true, false},
        {"right button", [] { Input::pressMouse(1, {}); }, false, true},
        {"left alt", [] { Input::pressKey(KeyCode::LeftAlt); }, false, true},
        {"right ctrl", [] { Input::pressKey(KeyCode::RightControl); }, false, false},
        {"right alt", [] { Input::pressKey(KeyCode::RightAlt); }, false, false},
        {"middle button", [] { Input::pressMouse(2, {}); }, false, false},
        {"space", [] { Input::pressKey(KeyCode::Space); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Input::reset();
        c.press();
        nextFrame();
        EXPECT_EQ(Input::getButtonDown("Fire1"), c.fire1);
        EXPECT_EQ(Input::getButtonDown("Fire2"), c.fire2);
        // The second frame separates the two queries: getButtonDown has gone false for both names,
        // while getButton still follows the held input.
        nextFrame();
        EXPECT_FALSE(Input::getButtonDown("Fire1"));
        EXPECT_FALSE(Input::getButtonDown("Fire2"));
        EXPECT_EQ(Input::getButton("Fire1"), c.fire1) << "still held";
        EXPECT_EQ(Input::getButton("Fire2"), c.fire2);
    }
}

TEST_F(InputTest, EachFingerIsOneTouchFromItsStartToItsEnd) {
    // Two events for finger 1 in one frame merge into one touch. It keeps the phase Began but
    // takes the later position, so X is 2 and not 1.
    Input::addTouch(touch(1, Phase::Began, {1, 1}));
    Input::addTouch(touch(1, Phase::Moved, {2, 2}));
    Input::addTouch(touch(2, Phase::Began, {9, 9}));
    nextFrame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::getTouch(0).phase, Phase::Began) << "a touch that began and moved in one frame is new";
    EXPECT_EQ(Input::getTouch(0).position.x, 2);
    // Only finger 1 is fed here. Finger 2 stays in the list and turns from Began to Stationary
    // without an event of its own.
    Input::addTouch(touch(1, Phase::Moved, {3, 3}));
    nextFrame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::getTouch(0).phase, Phase::Moved);
    EXPECT_EQ(Input::getTouch(0).position.x, 3);
    EXPECT_EQ(Input::getTouch(1).phase, Phase::Stationary);
    EXPECT_FALSE(Input::tapped());
    Input::addTouch(touch(1, Phase::Ended, {3, 3}));
    nextFrame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::getTouch(0).phase, Phase::Ended);
    // Once finger 1 is dropped, finger 2 moves down to index 0, so an index does not identify a
    // finger between frames; fingerId does.
    nextFrame();
    ASSERT_EQ(Input::touchCount(), 1) << "an ended touch is gone the frame after";
    EXPECT_EQ(Input::getTouch(0).fingerId, 2);

    // A touch that begins and ends before one frame is spread over two, so that a game sees both
    // phases. Finger 2 is still down, which puts finger 5 at index 1 and leaves a count of 1 at
    // the end.
    Input::addTouch(touch(5, Phase::Began));
    Input::addTouch(touch(5, Phase::Ended));
    nextFrame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::getTouch(1).phase, Phase::Began);
    nextFrame();
    EXPECT_EQ(Input::getTouch(1).phase, Phase::Ended) << "its end comes the frame after it began";
    nextFrame();
    EXPECT_EQ(Input::touchCount(), 1);
}
