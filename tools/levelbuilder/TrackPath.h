#pragma once

#include <optional>
#include <string>
#include <vector>

// Where the cube is at each moment of the music, on the flat track (y is left to the caller).
// The cube stands at the origin; the start control turns it to +X and it runs at `speed`; the
// music starts when its centre is `musicLead` units along. Every turn swaps +X and +Z, a
// teleport moves it by an offset and keeps the heading, and the finish may head diagonally.
// Distances `s` are measured along the run from the cube's start, jumps excluded.
class TrackPath {
public:
    struct XZ {
        double x = 0;
        double z = 0;
        XZ operator+(XZ o) const { return {x + o.x, z + o.z}; }
        XZ operator-(XZ o) const { return {x - o.x, z - o.z}; }
        XZ operator*(double k) const { return {x * k, z * k}; }
        bool operator==(const XZ&) const = default;
    };

    // An axis-aligned footprint on the ground plane.
    struct Rect {
        double minX = 0, minZ = 0, maxX = 0, maxZ = 0;
        static Rect around(XZ centre, double halfX, double halfZ);
        // Strictly overlapping once each side is pushed out by `margin`; touching is not.
        bool overlaps(const Rect& o, double margin = 0) const;
        bool contains(XZ p, double margin = 0) const;
        XZ centre() const { return {(minX + maxX) / 2, (minZ + maxZ) / 2}; }
        XZ size() const { return {maxX - minX, maxZ - minZ}; }
    };

    enum class LegStart { Start, Turn, Teleport };

    struct Leg {
        XZ start;    // the cube's centre where the leg begins
        XZ heading;  // unit, +X or +Z (or the diagonal of the finish run-out)
        double s0 = 0, s1 = 0;
        int turnsBefore = 0;  // turns taken when the leg begins (the start control's not counted)
        LegStart startKind = LegStart::Start;
        XZ at(double s) const { return start + heading * (s - s0); }
    };

    struct Point {
        XZ position;
        XZ heading;
        int leg = 0;
        double s = 0;
    };

    struct Teleport {
        double time = 0;
        XZ offset;
    };

    // `turns` and `teleports` in seconds of music, each list ascending; `endTime` is where the
    // run ends (the finish line plus its run-out). Nothing when the times are out of order.
    static std::optional<TrackPath> make(double speed, double musicLead, std::vector<double> turns,
                                         std::vector<Teleport> teleports, double endTime, std::string& error);

    double speed() const { return speed_; }
    double musicLead() const { return lead_; }
    double distanceAt(double musicTime) const { return lead_ + speed_ * musicTime; }
    double timeAt(double s) const { return (s - lead_) / speed_; }

    Point atDistance(double s) const;
    Point at(double musicTime) const { return atDistance(distanceAt(musicTime)); }
    const std::vector<Leg>& legs() const { return legs_; }
    // The leg that holds distance s; a boundary belongs to the leg it begins.
    int legAt(double s) const;

    // +X heading gives -Z on its right, as a player looking along the run sees it.
    static XZ rightOf(XZ heading) { return {heading.z, -heading.x}; }

private:
    double speed_ = 0;
    double lead_ = 0;
    std::vector<Leg> legs_;
};
