#pragma once

#include <array>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

// A level as its designer writes it: the music, when the player taps, and what lies along the
// run at which moment. Times are seconds of music; anything that takes a "time" also takes a
// "beat" (with "bpm"), and a list "xTimes" may be given as "xBeats". "musicOffset" is added to
// every time, as the beat player does. "turnTimes" may also be the beat player's own text, the
// seconds separated by commas, so one list serves both.
class BeatList {
public:
    using Vec3 = std::array<double, 3>;

    struct Crown {
        double time = 0;         // the cube's centre passes the crown's
        std::string checkpoint;  // the CheckpointInfo asset for a revival here
    };
    struct Obstacle {
        double time = 0;  // beside the run at this moment...
        int turn = -1;    // ...or straight on past this tap turn (0 = the first), where a late tap goes
        std::string side = "left";
        double gap = 0.5;         // clear ground between the track's edge and the obstacle
        Vec3 size = {1, 1.5, 1};  // across, height above the track, along
    };
    struct Prop {
        std::string id;
        std::string name;
        double time = 0;
        std::string side = "left";
        double gap = 1;
        Vec3 size = {1, 3, 1};
        std::string mesh = "Cube";
        std::string material;
        bool active = true;
        int count = 1;
        double spacing = 3;  // along the run, between copies
        double lift = 0;     // bottom above the track
    };
    struct Marker {
        std::string kind;  // cameraTransition, fog, activate, jump, lineHide, teleport, animate
        double time = 0;   // the cube's centre reaches the marker
        nlohmann::ordered_json fields = nlohmann::ordered_json::object();  // the component's, ids for refs
    };
    struct Finish {
        double time = 0;
        bool takeDiagonalTurn = false;
        bool stopCam = true;
        double finishDelay = 1;
    };
    struct Camera {
        std::string mode = "follow";  // or "animation"
        Vec3 offset = {-7, 8.5, -7};
        Vec3 rotation = {38, 45, 0};
        double smooth = 0.5;
        double fieldOfView = 60;
    };
    struct Fog {
        bool on = true;
        std::array<double, 4> color = {0.55, 0.62, 0.78, 1};
        double start = 18;
        double end = 60;
    };

    // One difficulty of the level: its speed in percent, the turns it makes by itself (taps on
    // the others), and the obstacles and props only it has.
    struct Difficulty {
        double percent = 100;
        std::vector<double> markerTurns;
        std::vector<Obstacle> obstacles;
        std::vector<Prop> props;
    };
    // A row of scenery copies on both sides of the run, for one quality variant.
    struct Scenery {
        std::string variant = "low";   // or "high"
        std::string shape = "pillar";  // pillar, tree, tower, orb, crystal, block
        double spacing = 6;            // along the run, between copies
        std::array<double, 2> height = {2, 5};
        std::array<double, 2> distance = {2.5, 6};  // from the track's edge
        double width = 1;
        double lift = 0;
        std::string material;
        std::string accent;  // the second part of a shape (a tree's crown, a tower's roof)
    };
    // A scene object written as it stands, placed by the moment the cube passes it.
    struct Extra {
        nlohmann::ordered_json object;
        bool placed = false;  // has a time of its own
        double time = 0;
        std::string side = "left";
        double gap = 1;
        double lift = 0;
        double radius = 0;  // half the width of ground it stands on with its children; 0: itself
    };

    std::string scene;
    std::string levelName;
    int levelNumber = 0;
    int difficulty = 0;
    std::string music;  // an audio asset path
    double bpm = 0;
    double musicOffset = 0;
    double speed = 10;
    double musicLead = 2;
    double trackWidth = 2;
    std::vector<double> turnTimes;    // taps
    std::vector<double> markerTurns;  // turns the level makes itself (TRN00)
    std::vector<double> gems;
    std::vector<Crown> crowns;
    std::vector<Obstacle> obstacles;
    std::vector<Prop> props;
    std::vector<Marker> markers;
    Finish finish;
    Camera camera;
    Fog fog;
    std::map<std::string, std::string> materials;  // role -> asset; see LevelBuilder for the roles
    std::array<Difficulty, 3> difficulties;        // Easy, Normal, Hard
    bool hasDifficulties = false;
    std::vector<Scenery> scenery;
    std::vector<Extra> extras;
    std::string score;           // the music's score, as the beat list names it
    std::vector<double> onsets;  // seconds of the score's audible onsets, filled by the caller
    bool checkOnsets = false;    // every turn must then sit on one of them

    // Every turn: taps and turn markers, ascending.
    std::vector<double> allTurns() const;
    // The taps the player makes on difficulty d (the level's own turns on d left out).
    std::vector<double> tapsOn(int d) const;

    // The beat player's text: decimal seconds separated by commas.
    static std::optional<std::vector<double>> parseTimestamps(const std::string& text);

    static std::optional<BeatList> fromJson(const nlohmann::ordered_json& j, std::string& error);
};
