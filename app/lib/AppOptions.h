#pragma once

#include <cstdint>
#include <string>

#include "engine/log/Log.h"

// Command line shared by tonvia and tonvia-sim.
struct AppOptions {
    std::string contentDir;  // empty: the project's content/
    std::string dataDir;     // empty: tonvia-sim takes a fresh temporary folder, tonvia $XDG_DATA_HOME/tonvia
    std::string scene;
    bool boot = false;
    double dt = 1.0 / 60;
    std::uint64_t seed = 0;
    bool seedGiven = false;  // --seed was on the command line
    std::string script;
    std::string autoplay;
    std::string importFile;  // --import FILE: make a level of a music file
    std::string replay;      // --replay FILE: play a stored run again
    int difficulty = 0;
    int practice = -1;  // --practice K: autoplay a practice run from crown K (0 = the start)
    std::string screenshot;
    int frames = 0;
    int quality = -1;
    bool headless = false;
    // --log-level info|warning|error: lines below it are dropped before they are formatted.
    engine::LogLevel logLevel = engine::LogLevel::Info;
};

bool parseAppOptions(int argc, char** argv, AppOptions& out, std::string& error);

// The seed a game run draws from: --seed N when given, 0 for a screenshot (repeatable), else
// the system's entropy, so each launch draws its own tips and chances.
std::uint64_t gameSeed(const AppOptions& opts);
