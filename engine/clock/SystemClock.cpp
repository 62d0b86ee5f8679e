#include "engine/clock/SystemClock.h"

#include <atomic>
#include <ctime>
#include <limits>

namespace engine {

namespace {
constexpr std::int64_t UnixEpochTicks = Clock::ticksAt(1970, 1, 1);

// tzset stats the zone file on every call, and the HUD and refill timers ask for the time every
// frame; a zone change a second late is fine.
void refreshZoneAtMostEverySecond() {
    static std::atomic<std::int64_t> lastRefresh{std::numeric_limits<std::int64_t>::min()};
    const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count();
    std::int64_t last = lastRefresh.load(std::memory_order_relaxed);
    if (last != std::numeric_limits<std::int64_t>::min() && now - last < 1'000'000'000) return;
    if (lastRefresh.compare_exchange_strong(last, now, std::memory_order_relaxed)) tzset();
}
}  // namespace

std::int64_t SystemClock::ticks() const { return localTicks(std::chrono::system_clock::now()); }

std::int64_t SystemClock::localTicks(std::chrono::system_clock::time_point t) {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, TicksPerSecond>>;
    const auto sinceEpoch = t.time_since_epoch();
    const auto seconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
    const auto fraction = std::chrono::floor<Ticks>(sinceEpoch - seconds);

    // localtime_r alone reads the zone only once per process; tzset picks up a change.
    refreshZoneAtMostEverySecond();
    const std::time_t whole = static_cast<std::time_t>(seconds.count());
    std::tm local{};
    long offset = 0;
    if (localtime_r(&whole, &local)) offset = local.tm_gmtoff;

    return UnixEpochTicks + (seconds.count() + offset) * TicksPerSecond + fraction.count();
}

}  // namespace engine
