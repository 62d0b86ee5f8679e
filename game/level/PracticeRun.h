#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

// A practice run: the level from its start or from a crown reached before, for nothing and for no
// record. The choice outlives the level scene's reload, like the checkpoint of a revival.
class PracticeRun {
public:
    // What a crown looked like when it was taken: enough to start a run there.
    struct Snapshot {
        float musicTime = 0;
        engine::Color fogColor;
        float lineSpeed = 0;
        engine::Vector3 camPos;
        engine::Quaternion camRot;
    };

    // -1: the next runs are not practice; 0: practice from the start; n: from crown n.
    static int crown();
    static bool active() { return crown() >= 0; }
    static void begin(int crown);
    static void stop();

    // Crowns are remembered per level key (level and difficulty), in <folder>/practice/<key>.json
    // when a folder is set, else for this process only.
    static void setDataFolder(const std::string& folder);
    // Crown numbers reached on `levelKey`, ascending.
    static std::vector<int> reached(const std::string& levelKey);
    static bool snapshot(const std::string& levelKey, int crown, Snapshot& out);
    static void remember(const std::string& levelKey, int crown, const Snapshot& s);
    // Forgets every crown held in memory (tests).
    static void clearMemory();

    // One bar of four beats on the tempo of the level's taps, in seconds of music.
    static float barSeconds(const std::vector<float>& tapTimes);

    // "Again from crown N", or "Again from the start".
    static std::string againLabel(int crown);
};
