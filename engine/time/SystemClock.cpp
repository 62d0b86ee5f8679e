/*
 * Turns the system clock into local wall time in ticks, by adding the zone offset in force at that
 * instant.
 */
#include "engine/time/SystemClock.h"

#include <ctime>

namespace engine {

namespace {
constexpr std::int64_t UnixEpochTicks = Clock::ticksAt(1970, 1, 1);
}  // namespace

std::int64_t SystemClock::ticks() const { return localTicks(std::chrono::system_clock::now()); }

std::int64_t SystemClock::localTicks(std::chrono::system_clock::time_point t) {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, TicksPerSecond>>;
    const auto sinceEpoch = t.time_since_epoch();
    const auto seconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
    // Flooring keeps the fraction non-negative before 1970 too: -0.25 s splits into -1 s and 0.75
    // s.
    const auto fraction = std::chrono::floor<Ticks>(sinceEpoch - seconds);

    // localtime_r alone reads the zone only once per process; tzset picks up a change.
    tzset();
    const std::time_t whole = static_cast<std::time_t>(seconds.count());
    std::tm local{};
    // Stays zero if localtime_r fails, which yields UTC.
    long offset = 0;
    if (localtime_r(&whole, &local)) offset = local.tm_gmtoff;

    return UnixEpochTicks + (seconds.count() + offset) * TicksPerSecond + fraction.count();
}

}  // namespace engine
