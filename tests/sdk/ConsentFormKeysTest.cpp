/*
 * Plays key presses into the consent form and checks when they count as an answer. Key events are
 * queued in a local batch, which a platform hook feeds to the input system on the next frame. The
 * consent object reports back asynchronously, so the test polls with a time limit, playing frames
 * wherever the form or its answer depends on them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputFeed.h"
#include "sdk/desktop/ConsentFormOverlay.h"
#include "sdk/desktop/DesktopConsent.h"
#include "support/EngineFixture.h"
#include "support/TempPath.h"

namespace {

namespace fs = std::filesystem;

class ConsentFormKeys : public EngineFixture {};

// Consent is a deliberate act: with nothing focused, Return and Space choose nothing; the first
// move only shows where focus is, and only a press after it answers.
TEST_F(ConsentFormKeys, AFirstKeyPressGrantsNothing) {
    engine::SceneManager::instance().setContentRoot(TONVIA_CONTENT_DIR);
    engine::Screen::setHeadlessSize(1280, 720);
    const fs::path dir = tempPath("consent-keys");
    // An answer left by an earlier run could keep the form from being required.
    fs::remove_all(dir);
    fs::create_directories(dir);
    engine::PlatformEvents pending;
    engine::Engine::instance().hooks().platformEvents = [&] {
        engine::InputFeed::apply(pending);
        // Emptying the batch makes a key go down on one frame only.
        pending = {};
    };
    auto press = [&](engine::KeyCode k) {
        pending.keysDown = {k};
        frame();
    };
    // Declared outside the block so it outlives the consent object whose callback increments it.
    std::atomic<int> dismissed{0};
    {
        auto c = std::make_shared<sdk::DesktopConsent>(dir);
        std::atomic<bool> updated{false};
        c->requestConsentInfoUpdate({}, [&](std::optional<sdk::ConsentError>) { updated = true; });
        // Up to 2000 waits of a millisecond, so a missing reply fails the test after about two
        // seconds instead of hanging it.
        for (int i = 0; i < 2000 && !updated.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        c->loadAndShowConsentFormIfRequired([&](std::optional<sdk::ConsentError>) { ++dismissed; });
        for (int i = 0; i < 2000 && !engine::World::current().findObjectOfType<sdk::ConsentFormOverlay>();
             ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // The overlay is built in the world, so frames have to run while waiting for it.
            frame();
        }
        ASSERT_TRUE(engine::World::current().findObjectOfType<sdk::ConsentFormOverlay>());
        press(engine::KeyCode::Return);
        press(engine::KeyCode::Space);
        EXPECT_FALSE(c->answer().has_value());
        // No answer may exist in memory or on disk yet.
        EXPECT_FALSE(fs::exists(dir / sdk::DesktopConsent::kFile));
        EXPECT_EQ(engine::EventSystem::current().focusedButton(), nullptr);
        // This move only gives a button focus; the Return after it is what answers.
        press(engine::KeyCode::DownArrow);
        ASSERT_NE(engine::EventSystem::current().focusedButton(), nullptr);
        press(engine::KeyCode::Return);
        for (int i = 0; i < 2000 && !c->answer().has_value(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            frame();
        }
        EXPECT_TRUE(c->answer().has_value()) << "a press after a move answers";
    }
    // The hook refers to locals of this test, so it is removed before they go.
    engine::Engine::instance().hooks().platformEvents = nullptr;
    fs::remove_all(dir);
}

}  // namespace
