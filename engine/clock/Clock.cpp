/*
 * Keeps the current clock in one atomic pointer, unowned, with a system clock as the fallback.
 */
#include "engine/clock/Clock.h"

#include <atomic>

#include "engine/clock/SystemClock.h"

namespace engine {

namespace {
std::atomic<Clock*> currentClock{nullptr};
}  // namespace

Clock::~Clock() {
    Clock* self = this;
    // Clears the pointer only if it still names this clock.
    currentClock.compare_exchange_strong(self, nullptr);
}

Clock& Clock::current() {
    if (Clock* clock = currentClock.load()) return *clock;
    static SystemClock system;
    return system;
}

void Clock::setCurrent(Clock* clock) { currentClock.store(clock); }

}  // namespace engine
