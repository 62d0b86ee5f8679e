#pragma once

#include <string>

#include "game/replay/Replay.h"

// The best run per level and difficulty, one file each in <data folder>/replays/.
class ReplayStore {
public:
    // "" keeps replays for this process only.
    static void setDataFolder(const std::string& folder);
    static std::string fileFor(const std::string& levelKey);

    // Keeps `r` when it beats the stored best (or none is stored). A damaged stored file is set
    // aside with one warning and counts as none.
    static void offer(const Replay& r);
    // The stored best of `levelKey`; false when there is none or it is damaged (then set aside).
    static bool best(const std::string& levelKey, Replay& out);
    // Reads a replay file; false with `error` saying why it cannot be played.
    static bool read(const std::string& file, Replay& out, std::string& error);
    static void clearMemory();
};
