#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class Text;
}  // namespace engine

// Grants one cube per refill period while the player holds fewer than the refill cap, and shows
// the time left. The period's start is saved, so time spent away from the game counts too.
class CubeRefillTimer : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<CubeRefillTimer>& t);

    // After every grant of this timer (the level HUD refreshes its counters here).
    engine::EventList onRewardGiven;
    float secondsToWait = 180;
    engine::Ref<engine::Text> timerTxt;
    // Share of the current period gone by, 0 to 1; the refill display of any scene reads it.
    static float timeCompleted;
    // Start of the current period, in clock ticks.
    std::uint64_t lastClickTicks = 0;
    float secondsLeft = 0;
    float msToWait = 0;

    void start() override;
    void update() override;

    // Starts the period again now and shows the countdown.
    void onClick();
    // Adds `amount` cubes, never past the refill cap and never lowering the count.
    void GiveReward(int amount);

    // "1h 02m 05s" for 3725 s.
    static std::string FormatCountdown(float remainingSeconds);

private:
    static std::uint64_t nowTicks();
    // Seconds left in the current period; negative once it is over.
    float remaining();
    void restartPeriod();
};
