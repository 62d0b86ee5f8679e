#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "tools/levelbuilder/BeatList.h"
#include "tools/levelbuilder/TrackPath.h"

// Turns a beat list into a level scene: the track laid under the run the cube will take, the
// things along it, the cube, the camera, the music, the checkpoints and the HUD. It refuses a
// beat list whose level could not be played through: a turn in mid-air, a crown with no room
// for its restart, an obstacle on the track.
class LevelBuilder {
public:
    // Track pieces are on this layer, and the cube's ground ray looks only at it.
    static constexpr int kGroundLayer = 8;
    static constexpr double kCubeHalf = 0.5;
    static constexpr double kCubeY = 0.5;       // the cube's centre resting on the track
    static constexpr double kPickupHalf = 0.6;  // gem and crown volumes
    static constexpr double kMarkerDepth = 0.2;
    // An obstacle or prop keeps at least this far from any track piece.
    static constexpr double kClearance = 0.25;

    // The run the scene is built around: every tap and marker turn, and the teleports.
    static std::optional<TrackPath> pathOf(const BeatList& beats, std::string& error);
    // Seconds a jump marker keeps the cube off the ground.
    static double airTime(double jumpForce);

    static std::optional<nlohmann::ordered_json> build(const BeatList& beats, std::string& error);
};
