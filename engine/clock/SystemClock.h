#pragma once

#include <chrono>
#include <cstdint>

#include "engine/clock/Clock.h"

namespace engine {

// The device's wall clock in local time, so a change of time zone or daylight saving moves it.
class SystemClock : public Clock {
public:
    std::int64_t ticks() const override;

    // `t` as local ticks in the time zone in force now (TZ, else /etc/localtime).
    static std::int64_t localTicks(std::chrono::system_clock::time_point t);
};

}  // namespace engine
