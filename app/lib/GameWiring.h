#pragma once

#include <string>

#include "app/lib/AppOptions.h"

namespace engine {
class PreferenceStore;
}

// What tonvia and tonvia-sim both need before a first scene: the engine's modules, the seed,
// the content folder with its scene list and quality levels, and the boot-time key migration.
class GameWiring {
public:
    // The level tonvia opens while there is no menu.
    static constexpr const char* kDefaultLevel = "TestLong";

    static bool install(const AppOptions& opts, engine::PreferenceStore& prefs, std::string& error);
    // --boot, then --scene; nothing when neither is given.
    static bool loadRequestedScene(const AppOptions& opts, std::string& error);
    // --scene if given, else `preferred` if the build lists it or its file exists under
    // scenes/, else the first scene of the build. Sets `loaded` to the name it ended up with.
    static bool loadStartScene(const AppOptions& opts, const std::string& preferred, std::string& loaded,
                               std::string& error);
    // The player's stored quality level (the settings page's choice, Medium on a first launch),
    // or --quality when given.
    static void applyQuality(const AppOptions& opts, const engine::PreferenceStore& prefs);
};
