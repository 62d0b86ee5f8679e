/*
 * Feeds synthetic input to a real Window and checks the PlatformEvents that pollEvents hands back.
 * The fixture gives each window test its own 200 by 100 window, so positions and sizes can be
 * written as plain numbers. Input follows one path: SyntheticEvents queues it, the next pollEvents
 * collects it, and the test reads the returned value, so posting must come before polling. The URL
 * tests need no window, because they call static functions of Window; the last of them lets
 * openUrl start a handler found through PATH.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/log/Log.h"
#include "engine/platform/Window.h"
#include "engine/platform/backend/SyntheticEvents.h"

namespace engine {
namespace {

class WindowTest : public testing::Test {
protected:
    void SetUp() override {
        // The final 0 keeps a driver already set in the environment, so offscreen is just the
        // default. It has to be set before create, which is when a driver gets chosen.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        window_ = Window::create(200, 100, "window test");
        // GTEST_SKIP returns from SetUp, so the poll below is not reached with a null window, and
        // gtest does not run the test body.
        if (!window_) GTEST_SKIP() << "no window can be created here (no display, no offscreen driver)";
        window_->pollEvents();  // drop whatever the system queued at start
    }

    std::unique_ptr<Window> window_;
};

TEST_F(WindowTest, OpensAtTheRequestedSizeWithAContext) {
    EXPECT_EQ(window_->width(), 200);
    EXPECT_EQ(window_->height(), 100);
    EXPECT_FALSE(window_->videoDriver().empty());
    EXPECT_FALSE(window_->isFullScreen());
}

TEST_F(WindowTest, FullScreenReadsBackWhatTheWindowIs) {
    window_->setFullScreen(true);
    bool on = window_->isFullScreen();
    // Full screen is a request that a desktop may refuse, so the result is asserted for the
    // offscreen driver alone. Leaving full screen must work in either case.
    if (window_->isOffscreen()) {
        EXPECT_TRUE(on);  // the offscreen driver grants it; a desktop may not
    }
    window_->setFullScreen(false);
    EXPECT_FALSE(window_->isFullScreen());
}

TEST_F(WindowTest, FullScreenIsDrawnAtItsSizeAndGoesBackToTheWindowsSize) {
    window_->setFullScreen(true);
    if (!window_->isFullScreen()) GTEST_SKIP() << "this display refuses full screen";
    // The full-screen size depends on the display, so there is just a lower bound here. The size
    // after going back is known exactly.
    EXPECT_GE(window_->width(), 200);
    EXPECT_GE(window_->height(), 100);
    window_->setFullScreen(false);
    EXPECT_EQ(window_->width(), 200);
    EXPECT_EQ(window_->height(), 100);
}

TEST_F(WindowTest, ClipboardRoundTripsUtf8) {
    // The escapes are one three-byte and one four-byte UTF-8 sequence, so text that was cut or
    // converted to a narrower encoding would not compare equal.
    const std::string text = "Tonvia \xE2\x80\x94 3/3 crowns \xF0\x9F\x91\x91";
    ASSERT_TRUE(window_->setClipboardText(text));
    EXPECT_EQ(window_->clipboardText(), text);
    // Empty text must be accepted as a value and replace what was there, not be taken for a
    // failure.
    ASSERT_TRUE(window_->setClipboardText(""));
    EXPECT_EQ(window_->clipboardText(), "");
}

TEST_F(WindowTest, KeysReportFirstPressAndRelease) {
    const KeyCode keys[] = {KeyCode::UpArrow,     KeyCode::Space,   KeyCode::Escape, KeyCode::F11,
                            KeyCode::LeftControl, KeyCode::LeftAlt, KeyCode::A,      KeyCode::Alpha7};
    for (KeyCode k : keys) {
        SCOPED_TRACE(std::string(keyCodeName(k)));
        ASSERT_TRUE(SyntheticEvents::key(k, true));
        // Press and release are polled separately, so each lands in its own PlatformEvents. The
        // negative checks catch an edge that is reported as both.
        PlatformEvents down = window_->pollEvents();
        EXPECT_TRUE(down.keyWentDown(k));
        EXPECT_FALSE(down.keyWentUp(k));
        ASSERT_TRUE(SyntheticEvents::key(k, false));
        PlatformEvents up = window_->pollEvents();
        EXPECT_TRUE(up.keyWentUp(k));
        EXPECT_FALSE(up.keyWentDown(k));
    }
}

TEST_F(WindowTest, EventsBelongToOnePollOnly) {
    SyntheticEvents::key(KeyCode::Space, true);
    EXPECT_TRUE(window_->pollEvents().keyWentDown(KeyCode::Space));
    // Nothing was posted since the last poll, so the lists must be empty. A press left over here
    // would be handled twice by a caller that polls once a frame.
    PlatformEvents next = window_->pollEvents();
    EXPECT_TRUE(next.keysDown.empty());
    EXPECT_TRUE(next.pointerButtons.empty());
}

TEST_F(WindowTest, PointerButtonsCarryTheirPositionInOrder) {
    SyntheticEvents::pointerButton(PointerButton::Left, true, {30, 40});
    SyntheticEvents::pointerButton(PointerButton::Left, false, {31, 41});
    SyntheticEvents::pointerButton(PointerButton::Right, true, {50, 60});
    // One poll gathers all three events, so the left button counts as both pressed and released
    // within the same frame.
    PlatformEvents e = window_->pollEvents();
    ASSERT_EQ(e.pointerButtons.size(), 3u);
    EXPECT_TRUE(e.pointerWentDown(PointerButton::Left));
    EXPECT_TRUE(e.pointerWentUp(PointerButton::Left));
    EXPECT_TRUE(e.pointerWentDown(PointerButton::Right));
    EXPECT_FALSE(e.pointerWentUp(PointerButton::Right));
    EXPECT_EQ(e.pointerButtons[0].position, Vector2(30, 40));
    EXPECT_FALSE(e.pointerButtons[0].fromTouch);
    // pointerPosition follows the last event, (50, 60), while entry 0 of pointerButtons keeps the
    // place of its own press, (30, 40).
    EXPECT_EQ(e.pointerPosition, Vector2(50, 60));
}

TEST_F(WindowTest, PointerPositionOutlivesTheFrameItMovedIn) {
    SyntheticEvents::pointerMove({12, 34});
    PlatformEvents moved = window_->pollEvents();
    EXPECT_TRUE(moved.pointerMoved);
    // The position is state that carries over from poll to poll, whereas pointerMoved describes a
    // single poll. A frame without movement must therefore still report (12, 34).
    PlatformEvents still = window_->pollEvents();
    EXPECT_FALSE(still.pointerMoved);
    EXPECT_EQ(still.pointerPosition, Vector2(12, 34));
}

TEST_F(WindowTest, WheelSumsOverTheFrame) {
    SyntheticEvents::wheel(0, 1);
    SyntheticEvents::wheel(0, 2);
    // Steps of 1 and 2 in the same frame add up to 3; keeping just the last one would give 2.
    EXPECT_EQ(window_->pollEvents().wheel, Vector2(0, 3));
}

TEST_F(WindowTest, TouchesArriveInPixelsWithTheirPhase) {
    // Touches are posted as fractions of the window and arrive in pixels: 0.5 of 200 is x 100, and
    // 0.25 of 100 is y 25. The last touch, at 0.6 and 0.5, arrives at 120 and 50.
    SyntheticEvents::touch(7, TouchPhase::Began, {0.5f, 0.25f});
    SyntheticEvents::touch(7, TouchPhase::Moved, {0.6f, 0.25f});
    SyntheticEvents::touch(7, TouchPhase::Ended, {0.6f, 0.5f});
    PlatformEvents e = window_->pollEvents();
    ASSERT_EQ(e.touches.size(), 3u);
    EXPECT_TRUE(e.touchBegan());
    EXPECT_EQ(e.touches[0].id, 7);
    EXPECT_EQ(e.touches[0].phase, TouchPhase::Began);
    // Compared with a tolerance because a fraction such as 0.6f has no exact binary form, so the
    // scaled value may be slightly off.
    EXPECT_NEAR(e.touches[0].position.x, 100, 1e-3f);
    EXPECT_NEAR(e.touches[0].position.y, 25, 1e-3f);
    EXPECT_EQ(e.touches[1].phase, TouchPhase::Moved);
    EXPECT_EQ(e.touches[2].phase, TouchPhase::Ended);
    EXPECT_NEAR(e.touches[2].position.x, 120, 1e-3f);
    EXPECT_NEAR(e.touches[2].position.y, 50, 1e-3f);
}

// Pairs a button with whether its press should count as a tap. Start and LeftShoulder are the
// counterexamples: they are delivered as events but are not face buttons.
struct PadCase {
    ControllerButton button;
    bool tap;
};

TEST_F(WindowTest, AnyFaceButtonCountsAsATap) {
    const PadCase cases[] = {{ControllerButton::South, true},  {ControllerButton::East, true},
                             {ControllerButton::West, true},   {ControllerButton::North, true},
                             {ControllerButton::Start, false}, {ControllerButton::LeftShoulder, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.button));
        SyntheticEvents::controllerButton(3, c.button, true);
        PlatformEvents e = window_->pollEvents();
        ASSERT_EQ(e.controllerButtons.size(), 1u);
        EXPECT_EQ(e.faceButtonWentDown(), c.tap);
        // The release is posted and polled inside the loop, so the next case starts with an empty
        // queue and sees exactly one button event. It also shows that letting go of a face button
        // is no tap.
        SyntheticEvents::controllerButton(3, c.button, false);
        EXPECT_FALSE(window_->pollEvents().faceButtonWentDown());
    }
}

TEST_F(WindowTest, QuitAndFocusAreReported) {
    SyntheticEvents::focus(false);
    PlatformEvents lost = window_->pollEvents();
    EXPECT_TRUE(lost.focusLost);
    // focusLost and focusGained describe one poll, while hasFocus is the lasting state. Both must
    // agree once the event has been polled.
    EXPECT_FALSE(window_->hasFocus());
    SyntheticEvents::focus(true);
    PlatformEvents gained = window_->pollEvents();
    EXPECT_TRUE(gained.focusGained);
    EXPECT_TRUE(window_->hasFocus());
    SyntheticEvents::quit();
    EXPECT_TRUE(window_->pollEvents().quitRequested);
}

struct UrlCase {
    const char* url;
    bool openable;
};

// The scheme must be http or https in either case, followed by a host that is not empty and does
// not start with a dash. A space or control byte refuses the whole string, even when the rest
// would pass, as the leading space in the last case shows.
TEST(WindowUrl, OnlyWebLinksOpen) {
    const UrlCase cases[] = {
        {"https://example.com", true},
        {"http://example.com/path?q=1#top", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"https://example.com/a;b$(c)&d|e", true},  // odd but harmless: it is never seen by a shell
        {"https://", false},
        {"https:///path", false},
        {"https://-o/x", false},  // would read as an option to the handler
        {"ftp://example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"example.com", false},
        {"https://exa mple.com", false},
        {"https://example.com/\nrm", false},
        {"https://example.com/\x7f", false},
        {"", false},
        {" https://example.com", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(Window::isOpenableUrl(c.url), c.openable);
    }
}

TEST(WindowUrl, RefusedLinksStartNothingAndWarnOnce) {
    LogCapture log;
    EXPECT_FALSE(Window::openUrl("file:///etc/passwd"));
    // Counts the complete message, so a changed wording fails here just as a missing or repeated
    // warning does.
    EXPECT_EQ(log.count(LogLevel::Warning,
                        "openUrl: refused \"file:///etc/passwd\" (only http and https links open)"),
              1);
}

// A stand-in xdg-open on PATH records the arguments it got, so we see exactly what a real
// handler would be given.
TEST(WindowUrl, HandlerGetsTheUrlAsOneArgumentAndNoShellRunsIt) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    std::string dir = testing::TempDir() + "tonvia_xdg_" + std::to_string(getpid());
    mkdir(dir.c_str(), 0700);
    std::string record = dir + "/args.txt", canary = dir + "/canary";
    {
        // The inner block closes the stream, so the script is completely on disk before openUrl
        // can start it.
        std::ofstream script(dir + "/xdg-open");
        // The script writes the argument count, a bar and the first argument to a temporary name,
        // then renames it. The waiting loop below therefore finds either no record or a whole one,
        // never half a line.
        script << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" << record << ".tmp\"\nmv \"" << record
               << ".tmp\" \"" << record << "\"\n";
    }
    chmod((dir + "/xdg-open").c_str(), 0700);
    std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
    // The new folder goes in front so that this xdg-open is found before an installed one. The old
    // PATH stays behind it because the script itself needs mv.
    setenv("PATH", (dir + ":" + oldPath).c_str(), 1);

    // Every way a shell would run a command, with ${IFS} standing in for the spaces a URL may not hold.
    const std::string url = "https://example.com/?q=$(touch${IFS}" + canary + ")&x=`touch${IFS}" + canary +
                            "`;touch${IFS}" + canary + "|touch${IFS}" + canary;
    bool started = Window::openUrl(url);
    // Restored before the assertion, which returns from the test on failure and would otherwise
    // leave the changed PATH to later tests.
    setenv("PATH", oldPath.c_str(), 1);
    ASSERT_TRUE(started);

    std::string got;
    // Up to 500 tries with 10 ms between them give the handler roughly five seconds before the
    // comparison fails on an empty string.
    for (int i = 0; i < 500 && got.empty(); ++i) {  // wait for the detached handler to finish
        std::ifstream in(record);
        std::stringstream ss;
        ss << in.rdbuf();
        got = ss.str();
        if (got.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The leading 1 is the argument count: the URL arrived whole, neither split into words nor
    // followed by extra arguments.
    EXPECT_EQ(got, "1|" + url);
    // The canary file appears only if one of the touch commands in the URL was run, so access has
    // to fail.
    EXPECT_NE(access(canary.c_str(), F_OK), 0) << "a shell ran the URL";
    std::remove(record.c_str());
    std::remove((dir + "/xdg-open").c_str());
    rmdir(dir.c_str());
}

}  // namespace
}  // namespace engine
