#pragma once

#include <atomic>
#include <cstdint>

#include "engine/clock/Clock.h"

namespace engine {

// A clock that moves only when told: tests and tonvia-sim's {"clock": "+400s"}.
class ManualClock : public Clock {
public:
    explicit ManualClock(std::int64_t start = ticksAt(2024, 1, 1, 12)) : ticks_(start) {}

    std::int64_t ticks() const override { return ticks_.load(); }
    void set(std::int64_t ticks) { ticks_.store(ticks); }
    // Rounded to the nearest tick; negative moves the clock back, as a player changing the date can.
    void advance(double seconds);

private:
    std::atomic<std::int64_t> ticks_;
};

}  // namespace engine
