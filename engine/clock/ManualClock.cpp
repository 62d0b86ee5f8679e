/*
 * Moves the manual clock by one atomic add: 1.5 seconds adds 15,000,000 ticks.
 */
#include "engine/clock/ManualClock.h"

#include <cmath>

namespace engine {

void ManualClock::advance(double seconds) {
    ticks_.fetch_add(std::llround(seconds * static_cast<double>(TicksPerSecond)));
}

}  // namespace engine
