/*
 * Tests clock ticks: the date arithmetic that counts them, the conversion of system time into
 * local ticks, a clock moved by hand and the slot that holds the current clock. Most expected
 * values are built with ticksAt, so the first test pins that function to literal numbers and the
 * later ones lean on it. The time zone and the current clock are process-wide, and a test that
 * changes one leaves it restored.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <ctime>
#include <optional>
#include <string>

#include "engine/clock/Clock.h"
#include "engine/clock/ManualClock.h"
#include "engine/clock/SystemClock.h"

namespace {

using engine::Clock;
using engine::ManualClock;
using engine::SystemClock;
using namespace std::chrono_literals;

constexpr std::int64_t S = Clock::TicksPerSecond;

// POSIX zone strings need no zone database, so these run the same on any machine.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz) {
        // Copied into a string because the pointer from getenv may go stale once setenv replaces
        // the value.
        if (const char* old = getenv("TZ")) old_ = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        // An unset TZ is not the same as an empty one, so the optional keeps the two apart and the
        // variable is removed again if it was not there.
        if (old_)
            setenv("TZ", old_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> old_;
};

// Being a static_assert, this also requires ticksAt to stay usable at compile time.
static_assert(Clock::ticksAt(1, 1, 1) == 0);

TEST(Clock, TicksAtCountsFromTheStartOfYearOne) {
    struct Case {
        const char* name;
        std::int64_t ticks;
        std::int64_t expected;
    };
    const Case cases[] = {
        {"second day", Clock::ticksAt(1, 1, 2), Clock::TicksPerDay},
        {"unix epoch", Clock::ticksAt(1970, 1, 1), 621'355'968'000'000'000},
        {"last second of 9999", Clock::ticksAt(9999, 12, 31, 23, 59, 59), 3'155'378'975'990'000'000},
        {"time of day", Clock::ticksAt(2024, 5, 1, 13, 4, 5) - Clock::ticksAt(2024, 5, 1),
         (13 * 3600 + 4 * 60 + 5) * S},
        {"2000 is a leap year", Clock::ticksAt(2000, 3, 1) - Clock::ticksAt(2000, 2, 28),
         2 * Clock::TicksPerDay},
        {"1900 is not", Clock::ticksAt(1900, 3, 1) - Clock::ticksAt(1900, 2, 28), Clock::TicksPerDay},
        {"2100 is not", Clock::ticksAt(2100, 3, 1) - Clock::ticksAt(2100, 2, 28), Clock::TicksPerDay},
    };
    for (const auto& c : cases) EXPECT_EQ(c.ticks, c.expected) << c.name;
}

TEST(SystemClock, LocalTicksFollowTheTimeZone) {
    using std::chrono::sys_days;
    using std::chrono::year;
    // A tick is 100 ns, so 123'456'789 ns becomes 1'234'567 ticks and the last 89 ns are dropped.
    const auto january = sys_days{year{2024} / 1 / 15} + 12h + 123'456'789ns;
    const auto july = sys_days{year{2024} / 7 / 15} + 12h;
    // Half a second before the epoch must land in 23:59:59 of the day before, which fails if
    // negative times are cut toward zero.
    const auto beforeEpoch = sys_days{year{1970} / 1 / 1} - 500ms;
    // POSIX offsets count westward, so CET-1 is one hour ahead of UTC: noon UTC reads 13 in
    // January and 14 in July, under summer time.
    const char* cet = "CET-1CEST,M3.5.0,M10.5.0/3";

    struct Case {
        const char* tz;
        std::chrono::system_clock::time_point at;
        std::int64_t expected;
    };
    const Case cases[] = {
        {"UTC0", january, Clock::ticksAt(2024, 1, 15, 12) + 1'234'567},
        {"<+0530>-5:30", january, Clock::ticksAt(2024, 1, 15, 17, 30) + 1'234'567},
        {"<-03>3", january, Clock::ticksAt(2024, 1, 15, 9) + 1'234'567},
        {cet, january, Clock::ticksAt(2024, 1, 15, 13) + 1'234'567},
        {cet, july, Clock::ticksAt(2024, 7, 15, 14)},
        {"UTC0", beforeEpoch, Clock::ticksAt(1969, 12, 31, 23, 59, 59) + S / 2},
    };
    for (const auto& c : cases) {
        ScopedTimeZone zone(c.tz);
        EXPECT_EQ(SystemClock::localTicks(c.at), c.expected) << c.tz;
    }
}

TEST(SystemClock, ReadsTheWallClock) {
    const std::int64_t now = SystemClock().ticks();
    EXPECT_GT(now, Clock::ticksAt(2020, 1, 1));
    EXPECT_LT(now, Clock::ticksAt(2200, 1, 1));
}

TEST(ManualClock, MovesOnlyWhenTold) {
    ManualClock clock(Clock::ticksAt(2024, 3, 1));
    EXPECT_EQ(clock.ticks(), Clock::ticksAt(2024, 3, 1));

    struct Step {
        double seconds;
        std::int64_t ticks;
    };
    // 4e-8 s is 0.4 of a tick and moves nothing, while a negative step takes the clock back.
    const Step steps[] = {{400, 400 * S}, {1e-7, 1}, {4e-8, 0}, {-1.5, -15 * S / 10}, {0, 0}};
    for (const auto& step : steps) {
        const std::int64_t before = clock.ticks();
        clock.advance(step.seconds);
        EXPECT_EQ(clock.ticks() - before, step.ticks) << step.seconds;
    }

    clock.set(42);
    EXPECT_EQ(clock.ticks(), 42);
}

TEST(Clock, CurrentIsTheSystemClockUnlessReplaced) {
    EXPECT_NE(dynamic_cast<SystemClock*>(&Clock::current()), nullptr);
    ManualClock manual;
    Clock::setCurrent(&manual);
    EXPECT_EQ(&Clock::current(), &manual);
    manual.advance(10);
    EXPECT_EQ(Clock::current().ticks(), manual.ticks());
    Clock::setCurrent(nullptr);
    EXPECT_NE(dynamic_cast<SystemClock*>(&Clock::current()), nullptr);

    {
        ManualClock shortLived;
        // Left installed on purpose: when the clock dies at the end of this block, current() must
        // fall back to the system clock rather than refer to a dead object.
        Clock::setCurrent(&shortLived);
    }
    EXPECT_NE(dynamic_cast<SystemClock*>(&Clock::current()), nullptr);
}

}  // namespace
