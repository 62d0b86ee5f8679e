/*
 * Clicks one button for each stored state of the reduced-motion key and compares its pulse with
 * what PressEffect::allowed() says. The hook and the current store are process-wide, so TearDown()
 * clears both; the test's own store is already gone by then.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/SceneObject.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "game/frontend/AccessibilitySettings.h"
#include "game/frontend/PressEffect.h"
#include "support/EngineFixture.h"

class PressEffectTest : public EngineFixture {
protected:
    void TearDown() override {
        engine::Button::pressEffectAllowed = nullptr;
        engine::PreferenceStore::setCurrent(nullptr);
        EngineFixture::TearDown();
    }
};

// The press pulse follows the reduced-motion setting at the moment of each press, as the event
// flashes do; the click itself lands either way.
TEST_F(PressEffectTest, ReducedMotionStopsThePulseNotTheClick) {
    auto prefs = engine::PreferenceStore::inMemory();
    engine::PreferenceStore::setCurrent(prefs.get());
    PressEffect::install();
    const struct {
        const char* name;
        int stored;  // -1: nothing stored
        bool pulses;
    } cases[] = {{"nothing stored", -1, true}, {"full motion", 0, true}, {"reduced motion", 1, false}};
    int clicks = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing is written for -1, so that case must stay first: the cases share one store, and
        // a value written by an earlier case would still be there.
        if (c.stored >= 0) prefs->setInt(AccessibilitySettings::kReducedMotionKey, c.stored);
        EXPECT_EQ(PressEffect::allowed(), c.pulses);
        auto* b = engine::SceneObject::create(c.name)->addComponent<engine::Button>();
        b->onClick.addListener([&] { ++clicks; });
        b->click();
        // A negative pulse() counts as no pulse.
        EXPECT_EQ(b->pulse() >= 0, c.pulses);
    }
    EXPECT_EQ(clicks, 3);
}
