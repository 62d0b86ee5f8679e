/*
 * Turns the command line into AppOptions and picks the seed a run starts from. Parsing goes left
 * to right and stops at the first bad argument with false and a message in error; options read
 * before it stay written in o, so o is only complete after true. A repeated option overwrites the
 * earlier value, except --import. gameSeed works on the parsed result and tells a given seed from
 * the default by seedGiven.
 */
#include "app/lib/AppOptions.h"

#include <cstdlib>
#include <random>
#include <string_view>

bool parseAppOptions(int argc, char** argv, AppOptions& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Takes the next argument as the current option's value and moves i past it, so the loop
        // does not read it as an option. The value is not inspected: "--scene --boot" names the
        // scene "--boot" and leaves boot false.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = std::string(a) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--content") {
            if (!value(o.contentDir)) return false;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return false;
        } else if (a == "--scene") {
            if (!value(o.scene)) return false;
        } else if (a == "--boot") {
            o.boot = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--script") {
            if (!value(o.script)) return false;
        } else if (a == "--log-level") {
            if (!value(v)) return false;
            if (v == "info") {
                o.logLevel = engine::LogLevel::Info;
            } else if (v == "warning") {
                o.logLevel = engine::LogLevel::Warning;
            } else if (v == "error") {
                o.logLevel = engine::LogLevel::Error;
            } else {
                error = "--log-level is info, warning or error, not '" + v + "'";
                return false;
            }
        } else if (a == "--autoplay") {
            if (!value(o.autoplay)) return false;
        } else if (a == "--import") {
            if (!value(v)) return false;
            if (!o.importFile.empty()) {
                error = "--import takes one file at a time";
                return false;
            }
            o.importFile = v;
        } else if (a == "--replay") {
            if (!value(o.replay)) return false;
        } else if (a == "--practice") {
            if (!value(v)) return false;
            // The length is tested before v[0] is read, so "", "12" and "-1" are all refused here.
            // "2" becomes '2' - '0' = 2, and the default -1, which stands for no practice, cannot
            // be typed.
            if (v.size() != 1 || v[0] < '0' || v[0] > '3') {
                error = "--practice is 0 (the start) or a crown, 1 to 3";
                return false;
            }
            o.practice = v[0] - '0';
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return false;
        } else if (a == "--dt" || a == "--seed" || a == "--difficulty" || a == "--frames" ||
                   a == "--quality") {
            if (!value(v)) return false;
            char* end = nullptr;
            double d = std::strtod(v.c_str(), &end);
            // strtod leaves end at the first character it cannot use. For "abc" or an empty value
            // that is the start, for "30x" it is the x; both are refused, so only a value that is
            // a number to its end goes on.
            if (end == v.c_str() || *end != '\0') {
                error = std::string(a) + " needs a number, not '" + v + "'";
                return false;
            }
            if (a == "--dt") {
                if (d <= 0 || d > 1) {
                    error = "--dt must be between 0 and 1 second";
                    return false;
                }
                o.dt = d;
            } else if (a == "--seed") {
                o.seed = static_cast<std::uint64_t>(d);
                o.seedGiven = true;
            } else if (a == "--difficulty") {
                // Compared before the cast, so 1.5 is an error instead of being cut to 1.
                if (d != 0 && d != 1 && d != 2) {
                    error = "--difficulty is 0, 1 or 2";
                    return false;
                }
                o.difficulty = static_cast<int>(d);
            } else if (a == "--frames") {
                o.frames = static_cast<int>(d);
            } else {
                o.quality = static_cast<int>(d);
            }
        } else {
            error = "unknown argument '" + std::string(a) + "'";
            return false;
        }
    }
    // Checked after the loop so that the order of the two options does not matter.
    if (!o.scene.empty() && o.boot) {
        error = "--scene and --boot exclude each other";
        return false;
    }
    return true;
}

std::uint64_t gameSeed(const AppOptions& opts) {
    if (opts.seedGiven || !opts.screenshot.empty()) return opts.seed;
    std::random_device entropy;
    // Two 32-bit draws make one 64-bit seed: one is shifted into the upper half, the other fills
    // the lower. Draws of 1 and 2 could give 0x100000002.
    return (static_cast<std::uint64_t>(entropy()) << 32) ^ entropy();
}
