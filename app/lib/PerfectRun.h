#pragma once

#include <string>

namespace engine {
class PreferenceStore;
}

// A level's perfect run, played in the real frame loop as a watched run: its stored turn times
// are the taps of a replay, so every turn goes through the level's own per-frame path, placed at
// its moment on the music clock. What `tonvia --autoplay SCENE` shows in a window (a developer's
// and a benchmark's option; the menu never starts it).
class PerfectRun {
public:
    // Before the level loads: the difficulty reaches it through the current level key, as the
    // difficulty popup hands it over.
    static void chooseLevel(engine::PreferenceStore& prefs, const std::string& scene, int difficulty);
    // After the level has loaded, before its first frame: its taps go to the replay feed. False
    // with `error` when the level stores no turn times.
    static bool watch(engine::PreferenceStore& prefs, int difficulty, std::string& error);
};
