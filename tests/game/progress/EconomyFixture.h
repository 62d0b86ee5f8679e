/*
 * Swaps in a private in-memory store and a hand-moved clock as the current ones before a test
 * runs, and takes both out again after it, so amounts and timer strings can be set and read
 * directly.
 */
#pragma once

#include <memory>
#include <string>

#include "engine/clock/Clock.h"
#include "engine/clock/ManualClock.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/progress/PlayerPrefKeys.h"
#include "support/EngineFixture.h"

// A blank world with its own empty preference store and a wall clock that moves only when told.
class EconomyFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        prefs = engine::PreferenceStore::inMemory();
        engine::PreferenceStore::setCurrent(prefs.get());
        engine::Clock::setCurrent(&clock);
    }
    void TearDown() override {
        // The base tears down first, while the store and clock are still installed; the pointers
        // are cleared before the members they point to are destroyed.
        EngineFixture::TearDown();
        engine::Clock::setCurrent(nullptr);
        engine::PreferenceStore::setCurrent(nullptr);
    }

    // The -1 default tells a missing entry from a stored 0.
    int cubes() const { return prefs->getInt(PlayerPrefKeys::CUBES, -1); }
    void setCubes(int n) { prefs->setInt(PlayerPrefKeys::CUBES, n); }
    std::string refillTick() const { return prefs->getString(PlayerPrefKeys::CUBE_TIMER, "none"); }
    // The refill period began `seconds` ago.
    void periodStartedAgo(double seconds) {
        // Fractions of a tick are cut off by the cast.
        const auto ticks = clock.ticks() - static_cast<std::int64_t>(seconds * engine::Clock::TicksPerSecond);
        prefs->setString(PlayerPrefKeys::CUBE_TIMER, std::to_string(ticks));
    }
    std::string now() const { return std::to_string(clock.ticks()); }

    std::unique_ptr<engine::PreferenceStore> prefs;
    engine::ManualClock clock;
};
