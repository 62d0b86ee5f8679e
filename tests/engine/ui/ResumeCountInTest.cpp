/*
 * Steps the pause and count-in logic through losing and regaining focus, then checks the overlay
 * drawn for it. No window or real clock is involved: time passes only through advance, so each
 * test sets exactly how much of the count has gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ResumeCountIn.h"

namespace engine {
namespace {

using State = ResumeCountIn::State;

// State and number are what must hold after the step; the seconds matter only for "wait".
struct Step {
    const char* what;  // "lost", "gained" or "wait"
    double seconds;
    State state;
    int number;
};

// Checks the whole visible state after each step, including the rule that the game runs only in
// Running and audio is suspended in both other states.
void run(ResumeCountIn& c, const std::vector<Step>& steps) {
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.what) + " " + std::to_string(s.seconds));
        std::string w = s.what;
        if (w == "lost")
            c.focusLost();
        else if (w == "gained")
            c.focusGained();
        else
            c.advance(s.seconds);
        EXPECT_EQ(c.state(), s.state);
        EXPECT_EQ(c.number(), s.number);
        EXPECT_EQ(c.runsGame(), s.state == State::Running);
        EXPECT_EQ(c.suspendsAudio(), s.state != State::Running);
    }
}

// The number is the seconds left, rounded up. After the gain the waits add up to 0.5, 1.1, 2.1 and
// 2.99 seconds, showing 3, 2, 1 and 1; at 3.01 the game runs.
TEST(ResumeCountIn, FocusBackCountsThreeTwoOneBeforePlay) {
    ResumeCountIn c;
    run(c, {
               {"wait", 10, State::Running, 0},
               {"lost", 0, State::Paused, 0},
               {"wait", 60, State::Paused, 0},  // however long the player was away
               {"gained", 0, State::CountingIn, 3},
               {"wait", 0.5, State::CountingIn, 3},
               {"wait", 0.6, State::CountingIn, 2},
               {"wait", 1.0, State::CountingIn, 1},
               {"wait", 0.89, State::CountingIn, 1},
               {"wait", 0.02, State::Running, 0},
           });
}

// At 2.5 seconds only half a second is left, yet the next gain starts again from a full 3.
TEST(ResumeCountIn, LosingFocusDuringTheCountStartsOver) {
    ResumeCountIn c;
    run(c, {
               {"lost", 0, State::Paused, 0},
               {"gained", 0, State::CountingIn, 3},
               {"wait", 2.5, State::CountingIn, 1},
               {"lost", 0, State::Paused, 0},
               {"gained", 0, State::CountingIn, 3},
           });
}

// The final wait of exactly 3 ends the count only if the negative step added nothing to it.
TEST(ResumeCountIn, FocusGainedWhileRunningChangesNothing) {
    ResumeCountIn c;
    run(c, {
               {"gained", 0, State::Running, 0},
               {"lost", 0, State::Paused, 0},
               {"gained", 0, State::CountingIn, 3},
               {"gained", 0, State::CountingIn, 3},  // a second gain does not restart the count
               {"wait", -5, State::CountingIn, 3},   // time never runs backwards
               {"wait", 3, State::Running, 0},
           });
}

TEST(ResumeCountIn, TheOverlayDimsTheScreenAndShowsTheNumber) {
    ResumeCountIn c;
    UiDrawList running;
    c.draw(running, 320, 200);
    EXPECT_TRUE(running.empty());

    c.focusLost();
    UiDrawList paused;
    c.draw(paused, 320, 200);
    // The items are in drawing order: the dimming rectangle, the plate, then the text, so the text
    // lands on top.
    ASSERT_EQ(paused.size(), 3u);
    EXPECT_EQ(paused.items()[2].text, "Paused");
    // The word sits on an opaque plate of its own, in the middle, so it never runs into labels.
    const UiDrawItem& plate = paused.items()[1];
    EXPECT_EQ(plate.kind, UiItemKind::Image);
    EXPECT_GT(plate.color.a, 0.9f);
    EXPECT_FLOAT_EQ(plate.rect.x + plate.rect.width / 2, 160);
    EXPECT_FLOAT_EQ(plate.rect.y + plate.rect.height / 2, 100);
    EXPECT_GE(plate.rect.height, paused.items()[2].fontSize);

    c.focusGained();
    c.advance(1.5);
    UiDrawList counting;
    c.draw(counting, 320, 200);
    ASSERT_EQ(counting.size(), 3u);
    const UiDrawItem& dim = counting.items()[0];
    EXPECT_EQ(dim.kind, UiItemKind::Rect);
    EXPECT_FLOAT_EQ(dim.rect.width, 320);
    EXPECT_FLOAT_EQ(dim.rect.height, 200);
    EXPECT_LT(dim.color.a, 1);
    // 1.5 of the 3 seconds are left, which rounds up to 2.
    EXPECT_EQ(counting.items()[2].text, "2");
}

}  // namespace
}  // namespace engine
