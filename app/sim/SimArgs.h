#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

// Checks of a script command's arguments: kind and range, before any cast. Each returns false
// with `error` saying what the argument takes; a script line must never run on a wrapped or
// infinite number.
class SimArgs {
public:
    // Frames a command may run at once: about two days at 60 frames a second.
    static constexpr long long kMaxFrames = 10'000'000;
    // A clock move of at most a thousand years either way.
    static constexpr double kMaxClockSeconds = 1000.0 * 365.25 * 86400;

    // A whole number of frames, 0 to kMaxFrames.
    static bool frameCount(const nlohmann::json& j, const char* name, int& out, std::string& error);
    // A finite duration of at least 0 whose frames at `dt` stay within kMaxFrames.
    static bool duration(const nlohmann::json& j, const char* name, double dt, double& out,
                         std::string& error);
    // A whole number from lo to hi.
    static bool intIn(const nlohmann::json& j, const char* name, long long lo, long long hi, long long& out,
                      std::string& error);
    // "+400s", "-2h", "+90m", "+1d", "+15": a sign, digits with an optional fraction, a unit.
    static bool clockChange(const nlohmann::json& j, double& seconds, std::string& error);
};

}  // namespace engine
