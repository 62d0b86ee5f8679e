#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

// The wall clock, in ticks of 100 ns since 0001-01-01 00:00 of the device's local time. Saved
// timestamps (the cube refill timer) use this count, so tests and tonvia-sim swap in a
// ManualClock to move time without waiting.
class Clock {
public:
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerMillisecond = 10'000;
    static constexpr std::int64_t TicksPerDay = 86'400 * TicksPerSecond;

    // A clock destroyed while current stops being current.
    virtual ~Clock();
    virtual std::int64_t ticks() const = 0;

    // The tick count of a calendar date and time (proleptic Gregorian), e.g. ticksAt(1970, 1, 1).
    static constexpr std::int64_t ticksAt(int year, unsigned month, unsigned day, int hour = 0,
                                          int minute = 0, int second = 0) {
        const auto date = std::chrono::sys_days{std::chrono::year{year} / std::chrono::month{month} /
                                                std::chrono::day{day}};
        const auto days = date - std::chrono::sys_days{std::chrono::year{1} / 1 / 1};
        return days.count() * TicksPerDay + ((hour * 60LL + minute) * 60LL + second) * TicksPerSecond;
    }

    // The clock the game reads. Without one set, the system's wall clock.
    static Clock& current();
    static void setCurrent(Clock* clock);
};

}  // namespace engine
