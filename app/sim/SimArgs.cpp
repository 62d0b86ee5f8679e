/*
 * Validates the arguments of script commands before they are narrowed or turned into frames.
 * frameCount builds on intIn, while durations and clock changes have their own checks. A caller
 * should use the output just when the result is true, since a refused value may already have been
 * written to it.
 */
#include "app/sim/SimArgs.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace engine {

bool SimArgs::intIn(const nlohmann::json& j, const char* name, long long lo, long long hi, long long& out,
                    std::string& error) {
    bool ok = false;
    // Tested first because the library counts unsigned values as integers too, and one above the
    // signed range would wrap to a negative number in the other branch. The bound hi must be 0 or
    // more, as it's compared as unsigned. A value like 2.0 is a float and matches neither branch.
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        ok = u <= static_cast<std::uint64_t>(hi) && static_cast<long long>(u) >= lo;
        out = ok ? static_cast<long long>(u) : 0;
    } else if (j.is_number_integer()) {
        out = j.get<long long>();
        ok = out >= lo && out <= hi;
    }
    if (!ok)
        error = "\"" + std::string(name) + "\" needs a whole number from " + std::to_string(lo) + " to " +
                std::to_string(hi);
    return ok;
}

bool SimArgs::frameCount(const nlohmann::json& j, const char* name, int& out, std::string& error) {
    long long n = 0;
    if (!intIn(j, name, 0, kMaxFrames, n, error)) return false;
    // Fits an int, since kMaxFrames is 10,000,000.
    out = static_cast<int>(n);
    return true;
}

bool SimArgs::duration(const nlohmann::json& j, const char* name, double dt, double& out,
                       std::string& error) {
    const double max = static_cast<double>(kMaxFrames) * dt;
    // Written as a negated range so that NaN, which fails both comparisons, is refused. At 1/60 s
    // a frame the limit is about 166,667 seconds.
    if (!j.is_number() || !(j.get<double>() >= 0 && j.get<double>() <= max)) {
        error = "\"" + std::string(name) + "\" needs a number of seconds from 0 to " + std::to_string(max);
        return false;
    }
    out = j.get<double>();
    return true;
}

bool SimArgs::clockChange(const nlohmann::json& j, double& seconds, std::string& error) {
    // Set up front for the early returns and cleared on success.
    error = "\"clock\" needs a change like \"+400s\", \"-2h\", \"+90m\" or \"+1d\" of at most 1000 years";
    if (!j.is_string()) return false;
    const std::string& s = j.get_ref<const std::string&>();
    // Spelled out rather than left to strtod, which also takes "nan", "inf", hex and exponents.
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const std::size_t digits = i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    // At least one digit is needed before the point and one after it, so ".5" and "5." are
    // refused. The sign may be left out.
    if (i == digits) return false;
    if (i < s.size() && s[i] == '.') {
        ++i;
        const std::size_t frac = i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
        if (i == frac) return false;
    }
    const std::string number = s.substr(0, i);
    const std::string unit = s.substr(i);
    double scale = 0;
    if (unit.empty() || unit == "s")
        scale = 1;
    else if (unit == "m")
        scale = 60;
    else if (unit == "h")
        scale = 3600;
    else if (unit == "d")
        scale = 86400;
    else
        return false;
    // "+1.5h" splits into "+1.5" and "h" and gives 1.5 * 3600 = 5400 seconds; "-2h" gives -7200. A
    // very long row of digits can overflow to infinity, which the next check catches.
    const double v = std::strtod(number.c_str(), nullptr) * scale;
    if (!std::isfinite(v) || std::fabs(v) > kMaxClockSeconds) return false;
    seconds = v;
    error.clear();
    return true;
}

}  // namespace engine
