/*
 * Shows a desktop house ad and checks what it pays, when it closes and which input it lets
 * through. The SDK answers on its own thread, so callbacks only touch atomics or publish through
 * one, and the tests wait on those with a time limit. The overlay itself lives in the engine world
 * and advances with frames. A test therefore plays frames to run the countdown and then waits for
 * the closing event to arrive.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/InputFeed.h"
#include "sdk/desktop/DesktopAds.h"
#include "sdk/desktop/HouseAdOverlay.h"
#include "support/EngineFixture.h"

namespace {

// The house ad's answers come from the SDK's thread; the test waits for them, boundedly.
template <class F>
bool waitFor(F done) {
    // About three seconds at most. The condition is asked once more after the loop, so a result
    // that arrives during the last sleep still counts.
    for (int i = 0; i < 3000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
}

class HouseAds : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::SceneManager::instance().setContentRoot(TONVIA_CONTENT_DIR);
    }
    // A loaded rewarded ad, shown; the overlay on screen.
    sdk::HouseAdOverlay* show() {
        // The callback stores the ad before it sets the flag. Waiting on the atomic flag is what
        // makes the plain pointer readable on the test's thread.
        ads->load(sdk::AdFormat::Rewarded, "unit", {}, [this](std::shared_ptr<sdk::FullScreenAd> a, auto) {
            ad = a;
            loaded = true;
        });
        // A null return stops the calling test at its own assertion.
        if (!waitFor([&] { return loaded.load(); })) return nullptr;
        // Handlers go in before the ad is shown, so the opening event is counted; the middle slot
        // is left empty.
        ad->setEvents({[this] { ++opened; }, {}, [this] { ++closed; }});
        ad->show([this](const sdk::AdReward&) { ++rewards; });
        // One frame lets the overlay appear in the world before it is looked up.
        frame();
        return engine::World::current().findObjectOfType<sdk::HouseAdOverlay>();
    }
    // Declared first so they outlive the SDK's thread, which the ads object joins.
    std::atomic<bool> loaded{false};
    std::atomic<int> opened{0}, closed{0}, rewards{0};
    std::shared_ptr<sdk::DesktopAds> ads = std::make_shared<sdk::DesktopAds>();
    std::shared_ptr<sdk::FullScreenAd> ad;
};

TEST_F(HouseAds, ARewardedAdPaysWhenItsCountdownEnds) {
    auto* overlay = show();
    ASSERT_TRUE(overlay);
    EXPECT_TRUE(overlay->rewarded);
    EXPECT_FALSE(ad->canShowAd()) << "one showing per ad";
    // Sixty frames to a second, plus five to be past the end of the countdown.
    frames(int(overlay->seconds * 60) + 5);
    EXPECT_TRUE(waitFor([&] { return closed.load() == 1; }));
    EXPECT_EQ(rewards.load(), 1);
    EXPECT_EQ(opened.load(), 1);
    EXPECT_FALSE(engine::World::current().findObjectOfType<sdk::HouseAdOverlay>());
}

TEST_F(HouseAds, ClosingEarlyPaysNothing) {
    auto* overlay = show();
    ASSERT_TRUE(overlay);
    // One second in, the ad is closed by hand before its countdown is over.
    frames(60);
    overlay->close();
    EXPECT_TRUE(waitFor([&] { return closed.load() == 1; }));
    // More than six further seconds are played so that a late reward or a second closing event
    // would show up in the counts.
    frames(400);
    EXPECT_EQ(rewards.load(), 0);
    EXPECT_EQ(closed.load(), 1);
}

// The ad owns the input while it is up: keys and presses meant for the screen behind go nowhere,
// and Escape is the close button.
TEST_F(HouseAds, TheAdTakesEveryKeyAndPressAndEscapeClosesIt) {
    engine::Screen::setHeadlessSize(1280, 720);
    engine::PlatformEvents pending;
    engine::InputFeed::Result last;
    engine::Engine::instance().hooks().platformEvents = [&] {
        // Keeps the result of the latest frame's input, which tells whether Escape was passed on.
        last = engine::InputFeed::apply(pending);
        pending = {};
    };
    auto* overlay = show();
    ASSERT_TRUE(overlay);
    frame();
    auto& es = engine::EventSystem::current();
    // The overlay must have claimed input as a modal scope before any key is sent.
    ASSERT_TRUE(es.modalScope());
    EXPECT_EQ(es.focusedButton(), nullptr) << "nothing focused until the player moves";
    engine::PointerButtonEvent press;
    press.position = {640, 600};
    // The press is copied into the list before its down flag is cleared, so one frame carries a
    // full press and release.
    pending.pointerButtons = {press};
    press.down = false;
    pending.pointerButtons.push_back(press);
    pending.keysDown = {engine::KeyCode::UpArrow};
    frame();
    // Neither the tap nor the arrow key may be visible to code that asks the input system, and the
    // ad stays up.
    EXPECT_FALSE(engine::Input::tapped());
    EXPECT_FALSE(engine::Input::getKeyDown(engine::KeyCode::UpArrow));
    EXPECT_TRUE(engine::World::current().findObjectOfType<sdk::HouseAdOverlay>());
    pending.keysDown = {engine::KeyCode::Escape};
    frame();
    // Escape closes the ad but must not also be reported to the game.
    EXPECT_FALSE(last.escape) << "the game behind does not back out";
    EXPECT_TRUE(waitFor([&] { return closed.load() == 1; }));
    EXPECT_EQ(rewards.load(), 0) << "closed early";
    // The hook holds references to this test's locals and has to go before they do.
    engine::Engine::instance().hooks().platformEvents = nullptr;
}

// Space and Return are the game's tap keys too: they close nothing until the player has moved
// focus to the close button, and nothing at all in the ad's first second.
TEST_F(HouseAds, TapKeysNeverThrowTheRewardAway) {
    engine::Screen::setHeadlessSize(1280, 720);
    engine::PlatformEvents pending;
    engine::Engine::instance().hooks().platformEvents = [&] {
        engine::InputFeed::apply(pending);
        pending = {};
    };
    auto press = [&](engine::KeyCode k) {
        pending.keysDown = {k};
        frame();
    };
    ASSERT_TRUE(show());
    // No button has focus yet, so these presses have nothing to activate.
    for (engine::KeyCode k : {engine::KeyCode::Space, engine::KeyCode::Return, engine::KeyCode::Space})
        press(k);
    EXPECT_TRUE(engine::World::current().findObjectOfType<sdk::HouseAdOverlay>()) << "no press closed it";
    press(engine::KeyCode::DownArrow);
    ASSERT_NE(engine::EventSystem::current().focusedButton(), nullptr);
    EXPECT_EQ(engine::EventSystem::current().focusedButton()->sceneObject().name(), "CloseButton");
    // The close button now has focus, but only a handful of frames have passed since the ad
    // appeared, so the press is still ignored.
    press(engine::KeyCode::Space);
    EXPECT_TRUE(engine::World::current().findObjectOfType<sdk::HouseAdOverlay>()) << "still its first second";
    // Sixty more frames carry the ad past its first second, after which the same button responds.
    frames(60);
    press(engine::KeyCode::Return);
    EXPECT_TRUE(waitFor([&] { return closed.load() == 1; })) << "chosen on purpose, after a second";
    EXPECT_EQ(rewards.load(), 0);
    engine::Engine::instance().hooks().platformEvents = nullptr;
}

}  // namespace
