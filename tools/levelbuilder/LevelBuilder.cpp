/*
 * Lays a beat list out as a complete scene in JSON, or gives one message saying why the level
 * can't be played as written. pathOf first turns speed, turns and teleports into a path; Builder
 * then walks through steps that place objects along it. The steps share state and depend on their
 * order: ground and solid footprints gathered by early ones decide where later ones may put
 * things, and crowns fix the sections, restarts and camera clips. Objects are kept in named groups
 * and written out group by group at the end, whatever order they were made in.
 */
#include "tools/levelbuilder/LevelBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>

#include "engine/data/AssetCache.h"
#include "engine/data/JsonFile.h"

namespace {

using json = nlohmann::ordered_json;
using XZ = TrackPath::XZ;
using Rect = TrackPath::Rect;

// Lengths are in units of the run unless a comment says seconds; dividing by the level's speed
// turns one into the other.
constexpr double kStartBack = 3;            // track behind the cube's start
constexpr double kTeleportRunOn = 2;        // track past a teleport and before its landing
constexpr double kCamStartEntry = 0.2;      // the cube's centre when it enters the camera start
constexpr double kRestartAfterCrown = 0.5;  // clear track between a crown and its restart
constexpr double kRestartCamLead = 0.6;     // restart -> camera start
constexpr double kRestartMusicLead = 1.0;   // restart -> music start
// The room kept after a leg's start and before its end, so that a trigger lies wholly on one
// straight piece.
constexpr double kMarkerFromLegStart = 1.0;
constexpr double kMarkerBeforeLegEnd = 2.0;
// Distance before the finish line at which the "complete" trigger is entered. checkTiming converts
// it to time: at speed 10 it is 0.15 s.
constexpr double kCompleteBeforeFinish = 1.5;
constexpr double kTapGrace = 0.05;      // seconds: a tap this close to a jump or the finish is unsafe
constexpr double kLandingGrace = 0.25;  // seconds after a computed landing before the next tap
constexpr double kJumpStep = 0.02;      // the physics step a jump force acts for
constexpr double kGravity = 9.81;
constexpr double kCameraKeyStep = 0.2;  // seconds between camera keys
constexpr double kCameraSmoothing = 4;  // units of run averaged either side of the cube
// Obstacles reach down to here from their top, so they stand as pillars beside the raised track
// instead of floating.
constexpr double kPillarBottom = -4;
constexpr double kFallDepth = -12;
constexpr double kFallMargin = 25;
constexpr double kDecorSpacing = 7;
constexpr double kOnsetWindow = 0.010;  // seconds: a turn this close to an onset is heard on it
const char* const kDifficultyIds[3] = {"easyObjects", "normalObjects", "hardObjects"};
const char* const kDifficultyNames[3] = {"EasyObjects", "NormalObjects", "HardObjects"};

// The beat list may override these and add roles. "horizon" has no default, which is how horizon()
// knows whether the level wants one.
const std::map<std::string, std::string> kDefaultMaterials = {
    {"track", "materials/level/Track"},       {"line", "materials/level/Line"},
    {"obstacle", "materials/level/Obstacle"}, {"guide", "materials/level/Guide"},
    {"pad", "materials/level/Pad"},           {"decor", "materials/level/Decor"},
    {"finish", "materials/level/Finish"},     {"hud", "materials/level/Hud"}};
constexpr const char* kSegmentTemplate = "level/LineSegment";
constexpr const char* kGemTemplate = "level/Gem";
constexpr const char* kCrownTemplate = "level/Crown";
constexpr const char* kLandingTemplate = "level/Landing";
constexpr const char* kHudTemplate = "level/Hud.json";
constexpr const char* kStarBeep = "audio/levels/StarBeep";

// Rounds to thousandths, which keeps files short and equal between builds. -0.0002 rounds to -0.0,
// compares equal to 0 and is written as plain 0.
double r3(double v) {
    const double r = std::round(v * 1000.0) / 1000.0;
    return r == 0 ? 0.0 : r;  // no "-0" in files
}
json vec3(double x, double y, double z) { return json::array({r3(x), r3(y), r3(z)}); }
json color(const std::array<double, 4>& c) { return json::array({r3(c[0]), r3(c[1]), r3(c[2]), r3(c[3])}); }
json objRef(const std::string& id) { return {{"ref", id}}; }
json asset(const std::string& path) { return {{"asset", path}}; }
json templ(const std::string& path) { return {{"template", path}}; }

// Degrees about the vertical, 0 along +Z and 90 along +X. The two axis headings return exact
// values, so no rounding error gets into the file; the finish's diagonal has 0.707 in both parts
// and gets 45 from atan2.
double yawOf(XZ heading) {
    if (heading.x > 0.9) return 90;
    if (heading.z > 0.9) return 0;
    return std::atan2(heading.x, heading.z) * 180.0 / 3.14159265358979323846;
}

// A placed box: footprint on the ground plus its height range.
struct Box {
    XZ centre;
    XZ heading;  // local +Z
    double across = 1, along = 1, bottom = 0, top = 1;
    // Turns the local sizes into world ones for a heading along X or Z. A box 2 across and 10
    // along, heading +X, covers 5 either side in x and 1 either side in z.
    Rect footprint() const {
        const bool alongX = std::fabs(heading.x) > std::fabs(heading.z);
        const double hx = (alongX ? along : across) / 2, hz = (alongX ? across : along) / 2;
        return Rect::around(centre, hx, hz);
    }
};

// Small, fixed scatter for decorations: the same index gives the same look on every build.
double scatter(std::uint32_t i, std::uint32_t salt) {
    // Unsigned arithmetic wraps by definition, so the result is the same on every platform. The
    // value lies from 0 to 0.9999, and a different salt gives another value for the same index,
    // which lets one copy draw its height, width and gap separately.
    std::uint32_t h = i * 2654435761u ^ (salt * 40503u + 0x9e3779b9u);
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return double(h % 10000u) / 10000.0;
}

std::string fmt(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

class Builder {
public:
    // Keeps references to the beat list, the path and the error string, so all three must outlive
    // the builder.
    Builder(const BeatList& b, const TrackPath& p, std::string& error)
        : b_(b), path_(p), error_(error), w_(b.trackWidth / 2), materials_(kDefaultMaterials) {
        for (auto& [role, path] : b.materials) materials_[role] = path;
    }

    // The order matters. checkTiming fills jumps_ for the crowns; track and finish fill ground_,
    // which obstacles, props and extras are tested against; solid_ must hold those before the
    // decorations look for free places. Crown times from pickups split the scenery into sections,
    // and the restarts found there get their camera clips in cubeAndCamera.
    std::optional<json> run() {
        if (!checkTiming() || !checkOnsets() || !track() || !finish() || !markers() || !pickups() ||
            !obstacles() || !props() || !checkCorridors() || !extras())
            return std::nullopt;
        decorations();
        scenery();
        guides();
        fallZone();
        cubeAndCamera();
        controllers();
        if (!hud()) return std::nullopt;
        json scene;
        scene["name"] = b_.scene;
        json render;
        render["fog"] = b_.fog.on;
        render["fogColor"] = color(b_.fog.color);
        render["fogStart"] = r3(b_.fog.start);
        render["fogEnd"] = r3(b_.fog.end);
        render["ambient"] = json::array({0.45, 0.45, 0.5, 1});
        scene["render"] = render;
        json all = json::array();
        // Walks order_ rather than the map, whose alphabetical order would mix up the file's
        // layout.
        for (auto& group : order_)
            for (auto& o : groups_[group]) all.push_back(o);
        scene["objects"] = all;
        return scene;
    }

private:
    // Keeps the first message, which is nearest the cause. Returning false lets a check fail in
    // one statement.
    bool fail(const std::string& why) {
        if (error_.empty()) error_ = why;
        return false;
    }
    std::string at(double t) const { return "at " + fmt(t) + " s"; }
    const std::string& material(const std::string& role) const { return materials_.at(role); }

    // The returned reference lasts until the next add to the same group.
    json& add(const std::string& group, json o) {
        // A repeated id is recorded but doesn't stop the step, since callers need the reference.
        // build() looks at the error string at the end and then drops the whole scene.
        if (!ids_.insert(o["id"].get<std::string>()).second)
            fail("duplicate id " + o["id"].get<std::string>());
        if (std::find(order_.begin(), order_.end(), group) == order_.end()) order_.push_back(group);
        groups_[group].push_back(std::move(o));
        return groups_[group].back();
    }
    static json obj(const std::string& id, const std::string& name, const std::string& parent = {}) {
        json o;
        o["id"] = id;
        o["name"] = name;
        if (!parent.empty()) o["parent"] = parent;
        return o;
    }
    // A yaw of 0 is left out of the file. The object is taken by value and handed back, so calls
    // can be nested.
    static json placed(json o, XZ p, double y, double yaw = 0) {
        o["position"] = vec3(p.x, y, p.z);
        if (yaw != 0) o["rotation"] = vec3(0, yaw, 0);
        return o;
    }
    // Expresses a box as a unit cube scaled to size and centred at mid-height: the track's bottom
    // of -1 and top of 0 give y = -0.5 and a vertical scale of 1. A collider of size 1 on the same
    // object therefore fits it exactly.
    static json box(const std::string& id, const std::string& name, const std::string& parent,
                    const Box& bx) {
        json o = obj(id, name, parent);
        o["position"] = vec3(bx.centre.x, (bx.bottom + bx.top) / 2, bx.centre.z);
        const double yaw = yawOf(bx.heading);
        if (yaw != 0) o["rotation"] = vec3(0, yaw, 0);
        o["scale"] = vec3(bx.across, bx.top - bx.bottom, bx.along);
        return o;
    }
    // Looks the role up with map::at, which throws for an unknown one, so a role used here needs
    // an entry in kDefaultMaterials or a check beforehand.
    json renderer(const std::string& mesh, const std::string& role) const {
        return {{"type", "MeshRenderer"}, {"mesh", mesh}, {"material", asset(material(role))}};
    }
    // A trigger volume across the run, its near face where the cube's front is at distance s.
    json volume(const std::string& id, const std::string& name, const std::string& parent, double entry,
                double across, json components = json::array()) const {
        // `entry` is where the cube's centre is when its front touches the volume. The near face
        // is thus half a cube further on, and the volume's centre half its own depth beyond that.
        const double centreS = entry + LevelBuilder::kCubeHalf + LevelBuilder::kMarkerDepth / 2;
        const TrackPath::Point p = path_.atDistance(centreS);
        json o = placed(obj(id, name, parent), p.position, 0.8, yawOf(p.heading));
        // Centred at y = 0.8 and 1.6 high, the volume reaches from the track's surface up to 1.6.
        json c = json::array({{{"type", "BoxCollider"},
                               {"size", vec3(across, 1.6, LevelBuilder::kMarkerDepth)},
                               {"isTrigger", true}}});
        for (auto& extra : components) c.push_back(extra);
        o["components"] = c;
        return o;
    }

    // ---- timing -------------------------------------------------------------------------

    bool checkTiming() {
        const double tf = b_.finish.time;
        // Compared exactly: a tap and a turn marker at the same moment would turn the cube twice
        // at one corner.
        for (double t : b_.turnTimes) {
            if (std::find(b_.markerTurns.begin(), b_.markerTurns.end(), t) != b_.markerTurns.end())
                return fail("a tap and a turn marker share the time " + fmt(t));
            // At speed 10 with the finish at 20 s, this refuses taps from 20 - 0.15 - 0.05 = 19.8
            // s on.
            if (t >= tf - timeOf(kCompleteBeforeFinish) - kTapGrace)
                return fail("tap " + at(t) + " comes after taps stop at the finish");
        }
        if (!std::is_sorted(b_.turnTimes.begin(), b_.turnTimes.end())) return fail("tap times must rise");
        // The distance covered when the music starts must leave room for the camera trigger,
        // entered at 0.2, and one more unit.
        if (path_.distanceAt(0) < kCamStartEntry + 1)
            return fail("musicLead must leave at least 1.2 units for the camera start");
        for (const auto& m : b_.markers) {
            if (m.kind != "jump") continue;
            const double force = m.fields.value("jumpForce", 1.0);
            const double land = m.time + LevelBuilder::airTime(force);
            // Kept for inJump, which pickups uses for the crowns. Times here are those of the
            // cube's centre at the marker and of the computed landing.
            jumps_.push_back({m.time, land});
            // A jump from 10 s to 11 s blocks taps between 9.95 and 11.25 s. The margin before it
            // is there because a slightly late tap would already be in the air; the longer one
            // after it covers a landing that comes later than computed.
            for (double t : b_.turnTimes)
                if (t > m.time - kTapGrace && t < land + kLandingGrace)
                    return fail("tap " + at(t) + " falls in the jump from " + fmt(m.time) + " s to " +
                                fmt(land) + " s: taps in the air do nothing");
            for (double t : b_.gems)
                if (t > m.time && t < land + kLandingGrace)
                    return fail("gem " + at(t) + " hangs under a jump");
            // A turn marker does turn in the air, but the cube may fly over its volume.
            for (double t : b_.markerTurns)
                if (t > m.time && t < land + kLandingGrace)
                    return fail("turn marker " + at(t) + " lies under a jump");
        }
        return true;
    }
    // The reverse of the beat list's conversion, so a message speaks in the designer's own unit:
    // 4.5 s at 120 bpm with an offset of 0.5 is (4.5 - 0.5) * 120 / 60 = beat 8.
    std::string beatOf(double t) const {
        if (b_.bpm <= 0) return at(t);
        return "beat " + fmt((t - b_.musicOffset) * b_.bpm / 60.0) + " (" + fmt(t) + " s)";
    }
    // Every turn is played on something the player hears: a kick, a snare, a clap, a lead note.
    bool checkOnsets() {
        // Off unless the caller has set the flag, having put the score's onsets into the beat
        // list.
        if (!b_.checkOnsets) return true;
        const std::vector<double>& on = b_.onsets;
        const std::vector<double> turns = b_.allTurns();
        for (std::size_t i = 0; i < turns.size(); ++i) {
            const double t = turns[i];
            // The nearest onset is either the first one not before the turn or the one just ahead
            // of that, so two comparisons are enough. This needs ascending onsets. With onsets at
            // 1.0 and 2.0 and a turn at 1.992 the search finds 2.0, which is 8 ms away and inside
            // the 10 ms window.
            auto it = std::lower_bound(on.begin(), on.end(), t);
            // Stays at this value when there are no onsets at all, which the message below
            // recognises by anything above 1e8.
            double nearest = 1e9;
            if (it != on.end()) nearest = std::min(nearest, std::fabs(*it - t));
            if (it != on.begin()) nearest = std::min(nearest, std::fabs(*(it - 1) - t));
            if (nearest > kOnsetWindow) {
                const std::string away = nearest > 1e8 ? "the score has no onsets"
                                                       : "the nearest is " + fmt(nearest * 1000) + " ms away";
                return fail("turn " + std::to_string(i) + " at " + beatOf(t) +
                            " has no audible onset within " + fmt(kOnsetWindow * 1000) + " ms in " +
                            b_.score + ": " + away);
            }
        }
        return true;
    }
    double timeOf(double distance) const { return distance / b_.speed; }
    // The jump's own moment doesn't count as inside it, while the grace after landing does.
    bool inJump(double t) const {
        return std::any_of(jumps_.begin(), jumps_.end(),
                           [&](const auto& j) { return t > j.first && t < j.second + kLandingGrace; });
    }

    // ---- track --------------------------------------------------------------------------

    bool track() {
        add("track", obj("track", "Track"));
        const auto& legs = path_.legs();
        for (std::size_t i = 0; i < legs.size(); ++i) {
            const TrackPath::Leg& l = legs[i];
            const bool last = i + 1 == legs.size();
            // Each leg runs on by half the track's width past a corner, and the next one starts as
            // far before it, so together they fill the corner's square without a gap. With a width
            // of 2 that is 1 unit each way.
            double back = w_;
            if (l.startKind == TrackPath::LegStart::Start) back = kStartBack;
            if (l.startKind == TrackPath::LegStart::Teleport) back = kTeleportRunOn;
            double front = w_;
            // The track goes on past a teleport so that its trigger, which lies beyond the leg's
            // end, still has ground under it. The landing gets the same length behind it.
            if (!last && legs[i + 1].startKind == TrackPath::LegStart::Teleport) front = kTeleportRunOn;
            if (last) front = 2;
            const XZ a = l.at(l.s0 - back), c = l.at(l.s1 + front);
            Box bx;
            bx.centre = (a + c) * 0.5;
            bx.heading = l.heading;
            bx.along = (l.s1 + front) - (l.s0 - back);
            bx.across = b_.trackWidth;
            // The track's upper surface is y = 0; the heights of pads, guides and pick-ups build
            // on that.
            bx.bottom = -1;
            bx.top = 0;
            ground(box("ground" + std::to_string(i), "Ground" + std::to_string(i), "track", bx), bx, "track");
        }
        return true;
    }
    // Everything the cube may run on goes through here or, for the finish pad, does the same by
    // hand. The footprint must be recorded along with the object, or obstacles and scenery could
    // be placed on the track.
    void ground(json o, const Box& bx, const std::string& role) {
        o["layer"] = LevelBuilder::kGroundLayer;
        o["components"] =
            json::array({{{"type", "BoxCollider"}, {"size", vec3(1, 1, 1)}}, renderer("Cube", role)});
        ground_.push_back(bx.footprint());
        add("track", std::move(o));
    }

    // ---- finish -------------------------------------------------------------------------

    bool finish() {
        const double tf = b_.finish.time;
        const double sf = path_.distanceAt(tf);
        const int leg = path_.legAt(sf);
        const TrackPath::Leg& l = path_.legs()[std::size_t(leg)];
        // Needs 1.5 + 1 = 2.5 units between the leg's start and the finish, so that the trigger
        // before the line lies on the same leg.
        if (sf - kCompleteBeforeFinish - l.s0 < kMarkerFromLegStart)
            return fail("the finish " + at(tf) + " needs " +
                        fmt(kCompleteBeforeFinish + kMarkerFromLegStart) +
                        " units of straight run before it");
        const XZ pf = l.at(sf);
        const XZ dir = b_.finish.takeDiagonalTurn ? XZ{std::sqrt(0.5), std::sqrt(0.5)} : l.heading;
        // Covers the way run during the finish delay with some to spare: at speed 10 and a delay
        // of 1 s that is 10 * 1.3 + 2 = 15 units.
        const double runOut = b_.speed * (b_.finish.finishDelay + 0.3) + 2;

        add("finish", obj("finish", "Finish"));
        // Sets the tag through the returned reference at once, before another add can move the
        // group's storage.
        add("finish", volume("complete", "Complete", "finish", sf - kCompleteBeforeFinish,
                             b_.trackWidth))["tag"] = "complete";
        add("finish", volume("finishLine", "FLN00", "finish", sf, b_.trackWidth,
                             json::array({{{"type", "FinishLine"},
                                           {"takeDiagonalTurn", b_.finish.takeDiagonalTurn},
                                           {"stopCam", b_.finish.stopCam},
                                           {"finishDelay", r3(b_.finish.finishDelay)}}})));
        // A second way out: should the delay run long, the run still ends here.
        const XZ lastAt = pf + dir * (b_.speed * (b_.finish.finishDelay + 0.25) + 1);
        // With speed 10 and a delay of 1 s this stands 10 * 1.25 + 1 = 13.5 units past the line,
        // short of the 15 units of run-out, so there is ground beneath it. It is turned to face
        // the way the cube leaves, diagonal included.
        json last = placed(obj("last", "Last", "finish"), lastAt, 0.8, yawOf(dir));
        last["tag"] = "last";
        last["components"] = json::array(
            {{{"type", "BoxCollider"}, {"size", vec3(b_.trackWidth + 2, 1.6, 1)}, {"isTrigger", true}}});
        add("finish", last);

        // The run-out pad, wide enough for the diagonal.
        const XZ far = pf + dir * runOut;
        const double margin = w_ + 1.5;
        // Taking the minimum and maximum of both ends makes one upright rectangle for a straight
        // run-out as well as a diagonal one.
        const Rect pad{std::min(pf.x, far.x) - margin, std::min(pf.z, far.z) - margin,
                       std::max(pf.x, far.x) + margin, std::max(pf.z, far.z) + margin};
        Box bx;
        bx.centre = pad.centre();
        // With a heading along +Z the box's across is x and its along is z, which matches the
        // rectangle's size and needs no rotation.
        bx.heading = {0, 1};
        bx.across = pad.size().x;
        bx.along = pad.size().z;
        bx.bottom = -1.02;  // just under the track so the two never fight for the same pixels
        bx.top = -0.02;
        json p = box("finishPad", "FinishPad", "finish", bx);
        p["layer"] = LevelBuilder::kGroundLayer;
        p["components"] =
            json::array({{{"type", "BoxCollider"}, {"size", vec3(1, 1, 1)}}, renderer("Cube", "finish")});
        // Recorded so that obstacles, props and scenery keep off the run-out as they do off the
        // track.
        ground_.push_back(pad);
        add("finish", p);

        // A gate over the line, for the eye only.
        const XZ right = TrackPath::rightOf(l.heading);
        // Posts and bar get a renderer and no collider, so the cube can't hit them. At a track
        // width of 2 the posts stand 1.5 either side and end at 1.7, and the bar, 3.4 long, ends
        // flush with them.
        for (int side : {-1, 1}) {
            Box post;
            post.centre = path_.atDistance(sf + 0.6).position + right * (side * (w_ + 0.5));
            post.heading = l.heading;
            post.across = 0.4;
            post.along = 0.4;
            post.bottom = 0;
            post.top = 3.2;
            json o = box(side < 0 ? "gatePostL" : "gatePostR", "GatePost", "finish", post);
            o["components"] = json::array({renderer("Cube", "finish")});
            add("finish", o);
        }
        Box bar;
        bar.centre = path_.atDistance(sf + 0.6).position;
        bar.heading = l.heading;
        bar.across = b_.trackWidth + 1.4;
        bar.along = 0.4;
        bar.bottom = 3.2;
        bar.top = 3.6;
        json o = box("gateBar", "GateBar", "finish", bar);
        o["components"] = json::array({renderer("Cube", "finish")});
        add("finish", o);
        return true;
    }

    // ---- markers ------------------------------------------------------------------------

    bool markerRoom(double t, const std::string& what) {
        // Measured on the leg that holds the marker. More room is asked before the leg's end than
        // after its start, because the volume extends forward from the point where it is entered.
        const double s = path_.distanceAt(t);
        const TrackPath::Leg& l = path_.legs()[std::size_t(path_.legAt(s))];
        if (s - l.s0 < kMarkerFromLegStart || l.s1 - s < kMarkerBeforeLegEnd)
            return fail(what + " " + at(t) + " sits too close to a corner or teleport (keep " +
                        fmt(kMarkerFromLegStart) + " units after and " + fmt(kMarkerBeforeLegEnd) +
                        " before)");
        return true;
    }

    bool markers() {
        add("markers", obj("markers", "Markers"));
        // The camera and the music start as the cube leaves its start.
        add("markers", volume("camStart", "CS00", "markers", kCamStartEntry, b_.trackWidth));
        add("markers",
            volume("musicStart", "MS00", "markers", path_.musicLead(), b_.trackWidth,
                   json::array(
                       {{{"type", "MusicStart"}, {"startTime", 0}, {"isMain", true}, {"startOffset", 0}}})));
        // Collects the level's own turns and those of each difficulty before numbering them, so
        // that the ids turnMarker0, turnMarker1 and so on don't repeat between parents.
        std::vector<std::pair<double, std::string>> turnMarkers;
        for (double t : b_.markerTurns) turnMarkers.push_back({t, "markers"});
        if (b_.hasDifficulties) {
            for (int d = 0; d < 3; ++d) {
                // The three parents are made even when a difficulty has nothing of its own,
                // because the difficulty controller refers to all of them.
                add("difficulty", obj(kDifficultyIds[d], kDifficultyNames[d]));
                for (double t : b_.difficulties[std::size_t(d)].markerTurns)
                    turnMarkers.push_back({t, kDifficultyIds[d]});
            }
        }
        for (std::size_t i = 0; i < turnMarkers.size(); ++i) {
            const double t = turnMarkers[i].first;
            const std::string& parent = turnMarkers[i].second;
            const double s = path_.distanceAt(t);
            // Entered as the cube's centre reaches the corner, narrow so the next leg leaves it at once.
            const TrackPath::Point before = path_.atDistance(s - 1e-6);
            const XZ c =
                before.position + before.heading * (LevelBuilder::kCubeHalf + LevelBuilder::kMarkerDepth / 2);
            json o =
                placed(obj("turnMarker" + std::to_string(i), "TRN00", parent), c, 0.8, yawOf(before.heading));
            o["components"] = json::array({{{"type", "BoxCollider"},
                                            {"size", vec3(1.2, 1.6, LevelBuilder::kMarkerDepth)},
                                            {"isTrigger", true}},
                                           {{"type", "TurnTrigger"}, {"invertedTurn", false}}});
            // The group decides the place in the file and the parent the place in the scene, so
            // the three difficulty parents share one group.
            add(parent == "markers" ? "markers" : "difficulty", o);
        }

        // The fog distance in force while going through the markers in list order; a fog marker
        // without its own start takes it over.
        double fogStart = b_.fog.start;
        int teleports = 0;
        for (std::size_t i = 0; i < b_.markers.size(); ++i) {
            const BeatList::Marker& m = b_.markers[i];
            const std::string id = "marker" + std::to_string(i);
            json fields = m.fields;
            // `type` names the component, and `code` becomes the object's name in the scene.
            std::string type, code;
            if (m.kind == "cameraTransition") {
                type = "CameraTranistion", code = "CM00";
                if (!refField(fields, "Pos")) return false;
            } else if (m.kind == "fog") {
                type = "fogControl", code = "FOG00";
                // An unset start distance would pull the fog in to 0; keep the one in force.
                if (!fields.contains("newStartFogDistance")) fields["newStartFogDistance"] = r3(fogStart);
                fogStart = fields["newStartFogDistance"].get<double>();
            } else if (m.kind == "activate") {
                type = "MakeActive", code = "ACT00";
                if (!refField(fields, "activeObj") || !refField(fields, "deactiveObj")) return false;
            } else if (m.kind == "jump") {
                type = "jumpControl", code = "JMP00";
            } else if (m.kind == "lineHide") {
                type = "LineHider", code = "LNH00";
            } else if (m.kind == "teleport") {
                type = "teleport", code = "TLP00";
                // The offset has already done its work in pathOf, which moved the path by it. The
                // component gets a target object to go to instead.
                fields.erase("offset");
                const std::string target = "teleportTarget" + std::to_string(teleports);
                // At the teleport's own time the path is already on the leg that starts there, so
                // that leg's start and heading are where and how the cube lands.
                const TrackPath::Leg& landing =
                    path_.legs()[std::size_t(path_.legAt(path_.distanceAt(m.time)))];
                add("markers", placed(obj(target, "TeleportTarget" + std::to_string(teleports), "markers"),
                                      landing.start, LevelBuilder::kCubeY, yawOf(landing.heading)));
                fields["teleportLocation"] = objRef(target);
                ++teleports;
            } else if (m.kind == "animate") {
                type = "ObjectAnimator", code = "ANM00";
                if (!refField(fields, "animatedObject")) return false;
            }
            // A teleport ends its leg, so its volume lies on the leg it leaves, not the one it starts.
            const double t = m.time;
            if (m.kind == "teleport") {
                // Looks just before the boundary to find the leg that ends here. The usual
                // volume() isn't used, because its centre would be taken from the far side of the
                // teleport.
                const double s = path_.distanceAt(t);
                const TrackPath::Leg& l = path_.legs()[std::size_t(path_.legAt(s - 1e-6))];
                if (s - l.s0 < kMarkerFromLegStart)
                    return fail("teleport " + at(t) + " sits too close to a corner");
                // Entered just before its own boundary: the volume belongs to the leg it ends.
                const XZ c = l.at(s + LevelBuilder::kCubeHalf + LevelBuilder::kMarkerDepth / 2);
                json o = placed(obj(id, code, "markers"), c, 0.8, yawOf(l.heading));
                json comp = {{"type", type}};
                for (auto& [k, v] : fields.items()) comp[k] = v;
                o["components"] =
                    json::array({{{"type", "BoxCollider"},
                                  {"size", vec3(b_.trackWidth, 1.6, LevelBuilder::kMarkerDepth)},
                                  {"isTrigger", true}},
                                 comp});
                add("markers", o);
                continue;
            }
            if (!markerRoom(t, m.kind + " marker")) return false;
            json comp = {{"type", type}};
            for (auto& [k, v] : fields.items()) comp[k] = v;
            add("markers",
                volume(id, code, "markers", path_.distanceAt(t), b_.trackWidth, json::array({comp})));
        }
        return true;
    }
    // Designers name props and objects by id; the file wants {"ref": id}.
    bool refField(json& fields, const char* key) {
        // A missing or null field is left for the component, and an object is taken to be a
        // finished reference.
        if (!fields.contains(key) || fields[key].is_null() || fields[key].is_object()) return true;
        if (!fields[key].is_string())
            return fail(std::string("marker field '") + key + "' takes an object id");
        const std::string id = fields[key].get<std::string>();
        // Looks through the level's props, then those of each difficulty, then the scene objects.
        // A prop with several copies is known by its own id, which is the parent of the copies,
        // and not by a copy's id such as "tree0".
        bool known = std::any_of(b_.props.begin(), b_.props.end(), [&](const auto& p) { return p.id == id; });
        for (const auto& d : b_.difficulties)
            known = known ||
                    std::any_of(d.props.begin(), d.props.end(), [&](const auto& p) { return p.id == id; });
        // Indexing a const JSON object needs the key to exist. It does, because fromJson refuses a
        // scene object without an id and keeps the id in the object.
        known = known || std::any_of(b_.extras.begin(), b_.extras.end(), [&](const auto& x) {
                    return x.object["id"].template get<std::string>() == id;
                });
        // The builder makes these objects in a later step, so they can't be looked up yet and are
        // accepted by their fixed name or by the start of it.
        known = known || id == "startArea" || id.rfind("section", 0) == 0 || id.rfind("scenery", 0) == 0;
        if (!known)
            return fail("marker field '" + std::string(key) + "' names '" + id + "', which is no prop");
        fields[key] = objRef(id);
        return true;
    }

    // ---- gems, crowns and checkpoints ------------------------------------------------------

    bool pickups() {
        add("gems", obj("gems", "Gems"));
        for (std::size_t i = 0; i < b_.gems.size(); ++i) {
            const double t = b_.gems[i];
            // Leaves out both ends: a gem must lie after the music's start and before the finish.
            if (t <= 0 || t >= b_.finish.time) return fail("gem " + at(t) + " lies outside the music's run");
            const double s = path_.distanceAt(t);
            const TrackPath::Leg& l = path_.legs()[std::size_t(path_.legAt(s))];
            // The cube arrives at a landing by being moved there, so a pick-up within the first
            // unit might be passed over or taken at once.
            if (l.startKind == TrackPath::LegStart::Teleport && s - l.s0 < 1)
                return fail("gem " + at(t) + " sits on a teleport's landing");
            json o;
            o["id"] = "gem" + std::to_string(i);
            o["template"] = kGemTemplate;
            o["parent"] = "gems";
            const TrackPath::Point p = path_.atDistance(s);
            // Raised by half its size, so that it rests on the track. Only its place is written;
            // the rest of the gem comes from the template.
            o["position"] = vec3(p.position.x, LevelBuilder::kPickupHalf, p.position.z);
            add("gems", o);
        }

        add("crowns", obj("crowns", "Crowns"));
        add("checkpoints", obj("checkpoints", "Checkpoints"));
        double previous = 0;
        for (std::size_t i = 0; i < b_.crowns.size(); ++i) {
            const BeatList::Crown& c = b_.crowns[i];
            const int n = int(i) + 1;
            // `previous` starts at 0 and each time must exceed it, which also refuses two crowns
            // at one moment. Later steps count on the order, as checkpoint n belongs to the n-th
            // crown of the run.
            if (c.time <= previous) return fail("crowns must come in order, each after the music starts");
            previous = c.time;
            if (inJump(c.time)) return fail("crown " + at(c.time) + " hangs under a jump");
            const double sc = path_.distanceAt(c.time);
            const TrackPath::Leg& l = path_.legs()[std::size_t(path_.legAt(sc))];
            // Where the cube's centre is when its front first touches the crown: half a cube and
            // half a crown before the crown's centre. The crown is taken here, not at the moment
            // the beat list names.
            const double entry = sc - LevelBuilder::kCubeHalf - LevelBuilder::kPickupHalf;
            // The revived cube stands with its back half a unit clear of the crown, so it doesn't
            // touch the place of the crown it has just used.
            const double restart =
                sc + LevelBuilder::kPickupHalf + kRestartAfterCrown + LevelBuilder::kCubeHalf;
            const double musicEntry = restart + kRestartMusicLead;
            // The restart, its camera and music triggers and 1.5 units more must fit before the
            // leg ends, as all of them are placed on this one straight piece.
            const double needEnd = musicEntry + LevelBuilder::kCubeHalf + LevelBuilder::kMarkerDepth + 1.5;
            if (entry - 0.5 - l.s0 < 1 || l.s1 < needEnd)
                return fail("crown " + at(c.time) + " needs " + fmt(sc - (entry - 1.5)) +
                            " units of straight run before it and " + fmt(needEnd - sc) +
                            " after, for its restart");
            if (c.time >= b_.finish.time) return fail("crown " + at(c.time) + " lies past the finish");
            crownTimes_.push_back(c.time);

            json crown;
            crown["id"] = "crown" + std::to_string(n);
            crown["template"] = kCrownTemplate;
            crown["parent"] = "crowns";
            const XZ pc = l.at(sc);
            crown["position"] = vec3(pc.x, LevelBuilder::kPickupHalf, pc.z);
            crown["rotation"] = vec3(0, yawOf(l.heading), 0);
            add("crowns", crown);

            // The revived run starts just past the crown and picks the music up where it was when
            // the crown was taken, plus the way from there to the restart's music marker.
            const XZ pr = l.at(restart);
            // The restart place is an empty object: its position and heading are what the level
            // controller refers to as checkpoint n.
            json loc =
                placed(obj("checkpoint" + std::to_string(n), "Checkpoint" + std::to_string(n), "checkpoints"),
                       pr, LevelBuilder::kCubeY, yawOf(l.heading));
            // Carries on the count of turns made so far, plus one, so that the revived run knows
            // which turn of the level comes next.
            loc["components"] = json::array({{{"type", "checkpointLoop"}, {"loop", l.turnsBefore + 1}}});
            add("checkpoints", loc);
            Box pad;
            pad.centre = pr;
            pad.heading = l.heading;
            pad.across = b_.trackWidth;
            pad.along = 1.6;
            pad.bottom = 0;
            pad.top = 0.04;
            json padObj = box("checkpointPad" + std::to_string(n), "CheckpointPad" + std::to_string(n),
                              "checkpoints", pad);
            // Hidden at first. The level controller lists it among the objects to activate for
            // this checkpoint.
            padObj["active"] = false;
            padObj["components"] = json::array({renderer("Cube", "pad")});
            add("checkpoints", padObj);
            add("checkpoints", volume("restartCam" + std::to_string(n), "CS00", "checkpoints",
                                      restart + kRestartCamLead, b_.trackWidth));
            // The time the run takes from touching the crown to the restart's music trigger. If
            // that way is 3 units at speed 10, skip is 0.3 and the start time is written as -0.3.
            // A change to any of the restart distances carries through here.
            const double skip = (musicEntry - entry) / b_.speed;
            add("checkpoints",
                volume("restartMusic" + std::to_string(n), "MS00", "checkpoints", musicEntry, b_.trackWidth,
                       json::array({{{"type", "MusicStart"},
                                     {"startTime", r3(-skip)},
                                     {"isMain", false},
                                     {"startOffset", 0}}})));
            // Where the revived run's camera clip begins; cubeAndCamera builds one clip for each
            // entry, in crown order.
            restartEntries_.push_back(restart + kRestartCamLead);
        }
        return true;
    }

    // ---- obstacles and props ---------------------------------------------------------------

    // ---- the camera's sight of the track ahead ------------------------------------------------
    // From each moment of the run (every kSightStep s), the lines from the camera to the cube's
    // places over the next kSightAhead s. Scenery that crosses one hides the corners the
    // player is about to tap on.
    struct Aabb {
        // Corners in world space, indexed 0 to 2 for x, y and z.
        double min[3], max[3];
    };
    // One moment of the run: the camera's place, and the cube's places soon after it.
    struct Sight {
        double from[3];
        std::vector<std::array<double, 3>> to;
    };
    static constexpr double kSightAhead = 2.0, kSightStep = 0.1, kSightMargin = 0.15;
    const std::vector<Sight>& sights() {
        // Built on first use and kept, since every prop and piece of scenery is tested against it.
        // It depends only on the beat list and the path, which don't change while building. A
        // finish at or before 0 leaves it empty.
        if (!sights_.empty() || b_.finish.time <= 0) return sights_;
        const auto& off = b_.camera.offset;
        for (double t = 0; t < b_.finish.time; t += kSightStep) {
            // Puts the camera at its plain offset from the cube, without the smoothing that an
            // animated camera adds.
            const XZ c = path_.at(t).position;
            Sight sg{{c.x + off[0], LevelBuilder::kCubeY + off[1], c.z + off[2]}, {}};
            // The small allowance keeps the last step when repeated adding of 0.1 lands just over
            // 2.0, so a moment well before the finish has 20 lines. Near the finish the lines stop
            // with the run.
            for (double a = kSightStep; a <= kSightAhead + 1e-9 && t + a <= b_.finish.time; a += kSightStep) {
                const XZ q = path_.at(t + a).position;
                sg.to.push_back({q.x, LevelBuilder::kCubeY, q.z});
            }
            sights_.push_back(std::move(sg));
        }
        return sights_;
    }
    // Clips the line from a to b against the box one axis at a time, with t0 and t1 as the part
    // still inside, 0 being a and 1 being b. On an axis where the line goes from 0 to 10 and the
    // widened box spans 2 to 4, the part left is 0.2 to 0.4. An empty part means a miss.
    static bool segmentHits(const double a[3], const std::array<double, 3>& b, const Aabb& box) {
        double t0 = 0, t1 = 1;
        for (int k = 0; k < 3; ++k) {
            const double d = b[std::size_t(k)] - a[k];
            // Widening the box by a margin also refuses things that only graze the line, since the
            // cube is more than a point.
            const double lo = box.min[k] - kSightMargin, hi = box.max[k] + kSightMargin;
            // A line parallel to this pair of faces can't be divided by its length here. It either
            // lies between them all the way or misses the box.
            if (std::fabs(d) < 1e-12) {
                if (a[k] < lo || a[k] > hi) return false;
                continue;
            }
            // A line running towards smaller values meets the far face first, hence the swap.
            double u = (lo - a[k]) / d, v = (hi - a[k]) / d;
            if (u > v) std::swap(u, v);
            t0 = std::max(t0, u), t1 = std::min(t1, v);
            if (t0 > t1) return false;
        }
        return true;
    }
    // The run's moment whose sight the box blocks; below 0 when it blocks none.
    double blocksSight(const Aabb& box) {
        const double cx = (box.min[0] + box.max[0]) / 2, cz = (box.min[2] + box.max[2]) / 2;
        const auto& all = sights();
        for (std::size_t i = 0; i < all.size(); ++i) {
            const Sight& sg = all[i];
            // Skips moments whose camera is over 40 units away on the ground plan, which saves
            // most of the line tests on a long run.
            if (std::hypot(sg.from[0] - cx, sg.from[2] - cz) > 40) continue;
            // Moments are a step apart, so index 37 stands for 3.7 s.
            for (const auto& q : sg.to)
                if (segmentHits(sg.from, q, box)) return double(i) * kSightStep;
        }
        return -1;
    }
    static Aabb aabbOf(const Box& bx) {
        const Rect r = bx.footprint();
        return {{r.minX, bx.bottom, r.minZ}, {r.maxX, bx.top, r.maxZ}};
    }
    // For props, which the designer placed on purpose, a blocked view is an error with its moment
    // named. Decorations and scenery call blocksSight themselves and quietly leave the copy out.
    // Obstacles are tested against the track alone.
    bool clearOfSight(const Box& bx, const std::string& what) {
        const double t = blocksSight(aabbOf(bx));
        if (t >= 0)
            return fail(what + " stands between the camera and the next " + fmt(kSightAhead) +
                        " s of track at " + fmt(t) + " s");
        return true;
    }

    // Tests against all ground recorded so far, so it is meaningful only after track() and
    // finish() have run.
    bool clearOfTrack(const Rect& r, const std::string& what) {
        for (const Rect& g : ground_)
            if (r.overlaps(g, LevelBuilder::kClearance)) return fail(what + " overlaps the track");
        return true;
    }

    bool obstacles() {
        add("obstacles", obj("obstacles", "Obstacles"));
        if (!obstacleList(b_.obstacles, "obstacles", "obstacle")) return false;
        if (b_.hasDifficulties)
            for (int d = 0; d < 3; ++d)
                if (!obstacleList(b_.difficulties[std::size_t(d)].obstacles, kDifficultyIds[d],
                                  std::string(kDifficultyIds[d]) + "Obstacle"))
                    return false;
        return true;
    }
    bool obstacleList(const std::vector<BeatList::Obstacle>& list, const std::string& parent,
                      const std::string& idPrefix) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const BeatList::Obstacle& ob = list[i];
            Box bx;
            std::string what;
            if (ob.turn >= 0) {
                // The beat list has only made sure that the index isn't negative; here it is
                // compared with the number of taps.
                if (ob.turn >= int(b_.turnTimes.size()))
                    return fail("obstacle " + std::to_string(i) + ": no such tap");
                const double t = b_.turnTimes[std::size_t(ob.turn)];
                const double s = path_.distanceAt(t);
                // Takes the heading from just before the corner, so the obstacle stands where a
                // cube that fails to turn would go. With a width of 2, a gap of 0.5 and a length
                // of 1 its centre is 1 + 0.5 + 0.5 = 2 units past the corner.
                const TrackPath::Point before = path_.atDistance(s - 1e-6);
                bx.heading = before.heading;
                bx.centre = path_.atDistance(s).position + before.heading * (w_ + ob.gap + ob.size[2] / 2);
                what = idPrefix + " past tap " + std::to_string(ob.turn);
            } else {
                const TrackPath::Point p = path_.at(ob.time);
                // One formula serves both sides: the vector to the right is used as it is or
                // reversed.
                const double sign = ob.side == "right" ? 1 : -1;
                bx.heading = p.heading;
                bx.centre =
                    p.position + TrackPath::rightOf(p.heading) * (sign * (w_ + ob.gap + ob.size[0] / 2));
                what = idPrefix + " " + at(ob.time);
            }
            bx.across = ob.size[0];
            bx.along = ob.size[2];
            bx.bottom = kPillarBottom;
            // The size's height counts from the track's surface, so a height of 1.5 gives a pillar
            // 5.5 tall from -4 up.
            bx.top = ob.size[1];
            if (!clearOfTrack(bx.footprint(), what)) return false;
            // Recorded so that scenery placed later keeps its distance. Obstacles aren't tested
            // against each other.
            solid_.push_back(bx.footprint());
            json o = box(idPrefix + std::to_string(i), "Obstacle", parent, bx);
            o["tag"] = "obstacle";
            o["components"] = json::array(
                {{{"type", "BoxCollider"}, {"size", vec3(1, 1, 1)}}, renderer("Cube", "obstacle")});
            add(parent == "obstacles" ? "obstacles" : "difficulty", o);
        }
        return true;
    }

    bool props() {
        add("props", obj("props", "Props"));
        if (!propList(b_.props, "props")) return false;
        if (b_.hasDifficulties)
            for (int d = 0; d < 3; ++d)
                if (!propList(b_.difficulties[std::size_t(d)].props, kDifficultyIds[d])) return false;
        return true;
    }
    bool propList(const std::vector<BeatList::Prop>& list, const std::string& root) {
        const std::string section = this->group(root);
        for (const BeatList::Prop& pr : list) {
            // Several copies get a common parent that carries the prop's id, so one reference to
            // the prop reaches the whole row.
            const bool group = pr.count > 1;
            const TrackPath::Point first = path_.at(pr.time);
            if (group) {
                json g = obj(pr.id, pr.name, root);
                if (!pr.active) g["active"] = false;
                add(section, g);
            }
            for (int k = 0; k < pr.count; ++k) {
                // Copies are spaced along the run and not in a straight line, so a row goes round
                // corners with it. With a spacing of 3 they stand 0, 3 and 6 units on from the
                // first, each turned to the heading at its own place.
                const TrackPath::Point p = path_.atDistance(first.s + k * pr.spacing);
                const double sign = pr.side == "right" ? 1 : -1;
                Box bx;
                bx.heading = p.heading;
                bx.centre =
                    p.position + TrackPath::rightOf(p.heading) * (sign * (w_ + pr.gap + pr.size[0] / 2));
                bx.across = pr.size[0];
                bx.along = pr.size[2];
                bx.bottom = pr.lift;
                bx.top = pr.lift + pr.size[1];
                const std::string what =
                    "prop '" + pr.id + "' copy " + std::to_string(k) + " " + at(path_.timeAt(p.s));
                // Each copy is tested on its own, and one bad copy refuses the level. The message
                // gives the moment the cube passes that copy, which can be well after the prop's
                // time.
                if (!clearOfTrack(bx.footprint(), what) || !clearOfSight(bx, what)) return false;
                solid_.push_back(bx.footprint());
                // Copy ids are made here and weren't in the beat list's check for duplicates. A
                // prop "tree" with two copies makes "tree1", and a clash with another prop of that
                // name is caught by add().
                const std::string id = group ? pr.id + std::to_string(k) : pr.id;
                json o = box(id, pr.name, group ? pr.id : root, bx);
                // A group's inactive state has been put on its parent, so the copies don't repeat
                // it.
                if (!group && !pr.active) o["active"] = false;
                // A prop gets no collider, so it is scenery to the cube. It is kept off the track
                // for the eye's sake.
                o["components"] = json::array(
                    {{{"type", "MeshRenderer"},
                      {"mesh", pr.mesh},
                      {"material", asset(pr.material.empty() ? material("decor") : pr.material)}}});
                // The local `group` hides the function of the same name, hence the explicit this.
                add(this->group(root), o);
            }
        }
        return true;
    }

    static std::string group(const std::string& root) { return root == "props" ? "props" : "difficulty"; }

    // Objects the beat list writes itself (effects, animated pieces): placed beside the run at
    // their moment when they give one, checked clear of the track like any prop.
    bool extras() {
        if (b_.extras.empty()) return true;
        add("extras", obj("extras", "Extras"));
        for (const BeatList::Extra& x : b_.extras) {
            json o = x.object;
            // A parent written by the designer stands. One without a parent goes under the common
            // root.
            if (!o.contains("parent")) o["parent"] = "extras";
            if (x.placed) {
                const TrackPath::Point p = path_.at(x.time);
                const double sign = x.side == "right" ? 1 : -1;
                const XZ c = p.position + TrackPath::rightOf(p.heading) * (sign * (w_ + x.gap));
                o["position"] = vec3(c.x, x.lift, c.z);
                if (!o.contains("rotation")) o["rotation"] = vec3(0, yawOf(p.heading), 0);
                // Only solid things can put the cube into them.
                bool solid = false;
                // A box collider counts as solid unless it is a trigger. Other collider types
                // aren't looked for.
                for (const auto& comp : o.value("components", json::array()))
                    if (comp.value("type", "") == "BoxCollider" && !comp.value("isTrigger", false))
                        solid = true;
                if (solid || x.radius > 0) {
                    // A solid object without a radius is taken to be one unit wide. One with a
                    // radius is checked even if it isn't solid, as its children may need the room.
                    const double half = x.radius > 0 ? x.radius : 0.5;
                    const Rect r = Rect::around(c, half, half);
                    if (!clearOfTrack(r, "object '" + o["id"].get<std::string>() + "' " + at(x.time)))
                        return false;
                    solid_.push_back(r);
                }
            }
            add("extras", o);
        }
        return true;
    }

    // Track pieces of legs that do not meet must not touch: the cube would take another leg's
    // pick-ups and markers on the way.
    bool checkCorridors() {
        const auto& legs = path_.legs();
        std::vector<Rect> corridors;
        for (const auto& l : legs) {
            // A corridor is the leg's centre line widened by half the track on all sides, without
            // the longer ends at the start and at teleports.
            const XZ a = l.at(l.s0), c = l.at(l.s1);
            corridors.push_back({std::min(a.x, c.x) - w_, std::min(a.z, c.z) - w_, std::max(a.x, c.x) + w_,
                                 std::max(a.z, c.z) + w_});
        }
        for (std::size_t i = 0; i < legs.size(); ++i)
            for (std::size_t j = i + 1; j < legs.size(); ++j) {
                // Two legs joined by a turn share the corner's square and are let off; two joined
                // by a teleport are not. Legs 0 and 2 are compared as well, so a leg between two
                // turns that is shorter than the track is wide makes its neighbours overlap and is
                // refused.
                const bool meet = j == i + 1 && legs[j].startKind == TrackPath::LegStart::Turn;
                if (!meet && corridors[i].overlaps(corridors[j]))
                    return fail("legs " + std::to_string(i) + " and " + std::to_string(j) + " cross");
            }
        return true;
    }

    // ---- scenery -------------------------------------------------------------------------

    int sectionAt(double s) const {
        // Counts the crowns already passed at this distance. With crowns at 40 and 80, a pillar at
        // 50 belongs to section 1 and one at 90 to section 2.
        int n = 0;
        for (double t : crownTimes_)
            if (path_.distanceAt(t) < s) ++n;
        return n;
    }

    void decorations() {
        add("scenery", obj("scenery", "Scenery"));
        // One section more than there are crowns: section 0 before the first, section n after the
        // n-th. All are made, even if no pillar ends up in them, because the level controller
        // refers to them by number.
        for (std::size_t n = 0; n <= crownTimes_.size(); ++n)
            add("scenery", obj("section" + std::to_string(n), "Section" + std::to_string(n), "scenery"));
        // The start area goes once the line restarts further on.
        add("scenery", obj("startArea", "StartArea", "scenery"));
        // A plate under the start and two low bollards behind it: nothing between camera and cube.
        Box plate;
        // 3.5 long about x = -0.75, so it reaches from 2.5 units behind the cube's start to 1 unit
        // ahead.
        plate.centre = {-0.75, 0};
        plate.heading = {1, 0};
        plate.across = b_.trackWidth;
        plate.along = 3.5;
        plate.bottom = 0;
        plate.top = 0.04;
        json p = box("startPlate", "StartPlate", "startArea", plate);
        p["components"] = json::array({renderer("Cube", "pad")});
        add("scenery", p);
        for (int side : {-1, 1}) {
            Box post;
            post.centre = {-2.6, side * (w_ - 0.3)};
            post.heading = {1, 0};
            post.across = 0.4;
            post.along = 0.4;
            post.bottom = 0;
            post.top = 0.6;
            json o = box(side < 0 ? "startPostR" : "startPostL", "StartPost", "startArea", post);
            o["components"] = json::array({renderer("Cube", "pad")});
            add("scenery", o);
        }

        // Comes before the early return, so a level with scenery of its own still gets its
        // horizon.
        horizon();
        // A level with scenery of its own by quality has no use for the plain pillars.
        if (!b_.scenery.empty()) return;
        std::uint32_t index = 0;
        for (const auto& l : path_.legs()) {
            // The index goes up for skipped places too. Size, side and id of each pillar therefore
            // depend on its place alone, and one more obstacle doesn't reshuffle all the pillars
            // after it.
            for (double s = l.s0 + 3; s < l.s1 - 3; s += kDecorSpacing, ++index) {
                const double side = index % 2 == 0 ? -1 : 1;
                Box bx;
                bx.heading = l.heading;
                bx.across = 1 + scatter(index, 1);
                bx.along = 1 + scatter(index, 2);
                // Tops lie between 0.5 and 4.5. The bottom is 6 below, always under the track's
                // surface, so no pillar is seen to float.
                bx.top = 0.5 + 4 * scatter(index, 3);
                bx.bottom = bx.top - 6;
                const double gap = 2.5 + 2 * scatter(index, 4);
                bx.centre = l.at(s) + TrackPath::rightOf(l.heading) * (side * (w_ + gap + bx.across / 2));
                const Rect r = bx.footprint();
                // A wider gap is kept to the track than to other solid things.
                const bool clash = std::any_of(ground_.begin(), ground_.end(),
                                               [&](const Rect& g) { return r.overlaps(g, 1.0); }) ||
                                   std::any_of(solid_.begin(), solid_.end(),
                                               [&](const Rect& g) { return r.overlaps(g, 0.5); });
                if (clash || blocksSight(aabbOf(bx)) >= 0) continue;
                solid_.push_back(r);
                json o = box("decor" + std::to_string(index), "Decor",
                             "section" + std::to_string(sectionAt(s)), bx);
                o["components"] = json::array({renderer("Cube", "decor")});
                add("scenery", o);
            }
        }
    }

    // A distant floor far under the run, in the level's own "horizon" material: the fog blends
    // it from its colour at the screen's foot to the sky's at the top, a gradient instead of a
    // flat void. Below the fall zone, so a fall passes it; it casts no shadow.
    void horizon() {
        // Without this check the lookup of the material below would throw, as the role has no
        // default.
        if (!b_.materials.count("horizon")) return;
        constexpr double kDepth = -15, kMargin = 120;
        // The finish pad and the track are in the list by now, so there is a first rectangle to
        // grow from.
        Rect all = ground_.front();
        for (const Rect& g : ground_) {
            all.minX = std::min(all.minX, g.minX), all.minZ = std::min(all.minZ, g.minZ);
            all.maxX = std::max(all.maxX, g.maxX), all.maxZ = std::max(all.maxZ, g.maxZ);
        }
        const XZ c = all.centre(), size = all.size();
        json o = obj("horizon", "Horizon", "scenery");
        o["position"] = vec3(c.x, kDepth, c.z);
        o["scale"] = vec3(size.x + 2 * kMargin, 0.1, size.z + 2 * kMargin);
        o["components"] = json::array({{{"type", "MeshRenderer"},
                                        {"mesh", "Cube"},
                                        {"material", asset(material("horizon"))},
                                        {"castShadows", false}}});
        add("scenery", o);
    }

    // The high and low variants of the scenery, one row of shapes per entry, copies skipped
    // where they would touch the track or anything solid.
    void scenery() {
        if (b_.scenery.empty()) return;
        add("scenery", obj("sceneryHigh", "SceneryHigh", "scenery"));
        add("scenery", obj("sceneryLow", "SceneryLow", "scenery"));
        // Runs on through all entries, so the ids don't repeat and each copy draws its own values.
        // Skipped copies count too, which keeps the rest unchanged when one drops out.
        std::uint32_t index = 0;
        for (std::size_t e = 0; e < b_.scenery.size(); ++e) {
            const BeatList::Scenery& sc = b_.scenery[e];
            const std::string parent = sc.variant == "high" ? "sceneryHigh" : "sceneryLow";
            const std::string mat = sc.material.empty() ? material("decor") : sc.material;
            const std::string acc = sc.accent.empty() ? mat : sc.accent;
            const double endS = path_.distanceAt(b_.finish.time);
            // Starts 2 units before the run. The path is asked for 0 at the least, so a copy at -2
            // stands level with the start.
            for (double s = -2; s < endS; s += sc.spacing, ++index) {
                const TrackPath::Point p = path_.atDistance(std::max(0.0, s));
                // Copies alternate from side to side, and adding the entry's number shifts
                // neighbouring entries against each other.
                const double side = (index + e) % 2 == 0 ? -1 : 1;
                // Between the two ends of the range: with [2, 5] and a scatter of 0.5 the height
                // is 3.5. The entry's number goes into the salt so that two entries don't vary in
                // step.
                const double h =
                    sc.height[0] + (sc.height[1] - sc.height[0]) * scatter(index, 11 + std::uint32_t(e));
                const double d = sc.distance[0] +
                                 (sc.distance[1] - sc.distance[0]) * scatter(index, 17 + std::uint32_t(e));
                // Varies the width by up to a fifth either way: a width of 1 gives 0.8 to 1.2.
                const double wdt = sc.width * (0.8 + 0.4 * scatter(index, 23));
                const XZ c = p.position + TrackPath::rightOf(p.heading) * (side * (w_ + d + wdt / 2));
                const Rect r = Rect::around(c, wdt / 2 + 0.2, wdt / 2 + 0.2);
                const bool clash = std::any_of(ground_.begin(), ground_.end(),
                                               [&](const Rect& g) { return r.overlaps(g, 0.8); }) ||
                                   std::any_of(solid_.begin(), solid_.end(),
                                               [&](const Rect& g) { return r.overlaps(g, 0.2); });
                // Nothing of the scenery may hide the track ahead: the crown of a tree or the
                // roof of a tower included.
                const double half = wdt * 0.8;
                // Sized for the largest shape rather than the one chosen. A tree's crown is 1.6
                // widths across, so half of it is 0.8, and a tower's roof ends 1.2 widths above
                // the height, inside the 1.3 allowed.
                const Aabb whole{{c.x - half, sc.lift - 3, c.z - half},
                                 {c.x + half, sc.lift + h + 1.3 * wdt, c.z + half}};
                if (clash || blocksSight(whole) >= 0) continue;
                // High and low rows share this list, so a copy of one variant also keeps a place
                // from the other, although they are meant for different settings.
                solid_.push_back(r);
                const std::string id = "scenery" + std::to_string(e) + "_" + std::to_string(index);
                shape(id, parent, sc.shape, c, sc.lift, h, wdt, mat, acc, scatter(index, 29) * 90);
            }
        }
    }
    void part(const std::string& id, const std::string& parent, const std::string& mesh, XZ c, double y,
              std::array<double, 3> scale, const std::string& mat, double yaw) {
        json o = obj(id, "Scenery", parent);
        o["position"] = vec3(c.x, y, c.z);
        if (yaw != 0) o["rotation"] = vec3(0, yaw, 0);
        o["scale"] = vec3(scale[0], scale[1], scale[2]);
        o["components"] = json::array({{{"type", "MeshRenderer"}, {"mesh", mesh}, {"material", asset(mat)}}});
        add("scenery", o);
    }
    // Builds one copy from one or two parts; a second part gets the id with a letter added, to
    // stay unique. The six kinds are those fromJson admits, and another would draw nothing, so a
    // new shape has to be added in both places and fit the box that scenery() tests.
    void shape(const std::string& id, const std::string& parent, const std::string& kind, XZ c, double lift,
               double h, double w, const std::string& mat, const std::string& acc, double yaw) {
        if (kind == "pillar") {
            // The extra 6 of height with the centre 3 lower leaves the top where it was and sinks
            // the foot: a height of 4 without lift reaches from -6 to 4.
            part(id, parent, "Cube", c, lift + h / 2 - 3, {w, h + 6, w}, mat, yaw);
        } else if (kind == "block") {
            part(id, parent, "Cube", c, lift + h / 2, {w * 1.4, h, w * 1.4}, mat, yaw);
            // A cube half as wide as the block, resting on its top and turned by a further 45
            // degrees.
            part(id + "b", parent, "Cube", c, lift + h + w * 0.35, {w * 0.7, w * 0.7, w * 0.7}, acc,
                 yaw + 45);
        } else if (kind == "tree") {
            part(id, parent, "Cylinder", c, lift + h * 0.3 - 1, {w * 0.3, h * 0.6 + 2, w * 0.3}, mat, 0);
            part(id + "c", parent, "Sphere", c, lift + h * 0.75, {w * 1.6, h * 0.6, w * 1.6}, acc, 0);
        } else if (kind == "tower") {
            part(id, parent, "Cylinder", c, lift + h / 2 - 2, {w, h + 4, w}, mat, 0);
            part(id + "r", parent, "Cone", c, lift + h + w * 0.6, {w * 1.3, w * 1.2, w * 1.3}, acc, 0);
        } else if (kind == "orb") {
            part(id, parent, "Sphere", c, lift + h, {w, w, w}, mat, 0);
        } else if (kind == "crystal") {
            part(id, parent, "Gem", c, lift + h / 2, {w, h, w}, mat, yaw);
        }
    }

    void guides() {
        add("guides", obj("turnGuides", "TurnObjs"));
        // Guide i marks tap i, a numbering that controllers() relies on. Every tap gets a guide,
        // also one that some difficulty takes over; hiding it there is left to the difficulty
        // controller.
        for (std::size_t i = 0; i < b_.turnTimes.size(); ++i) {
            const TrackPath::Point p = path_.at(b_.turnTimes[i]);
            json o = obj("guide" + std::to_string(i), "TurnGuide", "turnGuides");
            // A height of 0.04 centred at 0.02 puts the guide's underside exactly on the track.
            o["position"] = vec3(p.position.x, 0.02, p.position.z);
            o["rotation"] = vec3(0, 45, 0);
            o["scale"] = vec3(0.8, 0.04, 0.8);
            o["components"] = json::array({renderer("Cube", "guide")});
            add("guides", o);
        }
    }

    void fallZone() {
        // Needs the full list of ground, since a piece added later would not be covered. The
        // margin is added on both sides: ground 100 long gets a zone 150 long, wide enough for a
        // cube that keeps its speed as it falls.
        Rect all = ground_.front();
        for (const Rect& g : ground_) {
            all.minX = std::min(all.minX, g.minX), all.minZ = std::min(all.minZ, g.minZ);
            all.maxX = std::max(all.maxX, g.maxX), all.maxZ = std::max(all.maxZ, g.maxZ);
        }
        const XZ c = all.centre(), size = all.size();
        json o = placed(obj("fallZone", "FallZone"), c, kFallDepth);
        o["tag"] = "fell";
        o["components"] = json::array({{{"type", "BoxCollider"},
                                        {"size", vec3(size.x + 2 * kFallMargin, 2, size.z + 2 * kFallMargin)},
                                        {"isTrigger", true}}});
        add("track", o);
    }

    // ---- cube, camera, music, level controller ----------------------------------------------

    XZ smoothed(double s, double lo, double hi) const {
        // Averages 17 places from 4 units before to 4 after, half a unit apart, which rounds off
        // the corners for the camera. Samples beyond lo or hi are held at that limit, so near a
        // teleport the average leans towards the end of its own piece.
        constexpr int kSamples = 17;
        XZ sum;
        for (int k = 0; k < kSamples; ++k) {
            const double u =
                std::clamp(s - kCameraSmoothing + 2 * kCameraSmoothing * k / (kSamples - 1), lo, hi);
            sum = sum + path_.atDistance(u).position;
        }
        return sum * (1.0 / kSamples);
    }

    // Makes the camera's flight from `fromS` to the end of the finish delay, as position keys in
    // seconds since the start of the clip. Clip 0 belongs to a run from the beginning and clip n
    // to the restart after crown n.
    json cameraClip(int n, double fromS) const {
        const auto& cam = b_.camera;
        const double endS = path_.distanceAt(b_.finish.time) + b_.speed * b_.finish.finishDelay;
        // Teleports cut the run into pieces the camera must not blend across.
        std::vector<double> cuts;
        for (const auto& l : path_.legs())
            if (l.startKind == TrackPath::LegStart::Teleport && l.s0 > fromS && l.s0 < endS)
                cuts.push_back(l.s0);
        std::vector<double> keysS;
        // A key every 0.2 s, which at speed 10 is every 2 units. The end gets its own key
        // afterwards, so the clip's length doesn't depend on the step.
        for (double tau = 0; fromS + tau * b_.speed < endS; tau += kCameraKeyStep)
            keysS.push_back(fromS + tau * b_.speed);
        keysS.push_back(endS);
        json xs = json::array(), ys = json::array(), zs = json::array();
        // Writes one time into all three curves, so they stay equally long. The height is constant
        // because the camera doesn't follow jumps.
        auto key = [&](double tau, XZ p) {
            xs.push_back(json::array({r3(tau), r3(p.x + cam.offset[0])}));
            ys.push_back(json::array({r3(tau), r3(LevelBuilder::kCubeY + cam.offset[1])}));
            zs.push_back(json::array({r3(tau), r3(p.z + cam.offset[2])}));
        };
        // Finds the stretch between teleports that holds s; this relies on the cuts being in
        // ascending order. The upper limit stays a hair short of the next cut, since the cut
        // itself already belongs to the landing side.
        auto pieceOf = [&](double s) {
            double lo = -1e9, hi = 1e9;
            for (double c : cuts) {
                if (c <= s) lo = c;
                if (c > s) {
                    hi = c - 1e-6;
                    break;
                }
            }
            return std::pair{lo, hi};
        };
        std::size_t nextCut = 0;
        for (double s : keysS) {
            // Before a sample at or past a teleport, two keys a millisecond apart are written, one
            // on each side of it. Linear curves then jump within that millisecond instead of
            // gliding across the gap.
            while (nextCut < cuts.size() && cuts[nextCut] <= s) {
                const double c = cuts[nextCut++];
                const double tau = (c - fromS) / b_.speed;
                auto [lo0, hi0] = pieceOf(c - 1e-3);
                key(tau - 0.001, smoothed(c - 1e-3, lo0, hi0));
                auto [lo1, hi1] = pieceOf(c);
                key(tau, smoothed(c, lo1, hi1));
            }
            const double tau = (s - fromS) / b_.speed;
            // Key times must rise. A sample that falls exactly on a cut, or rounds to the last
            // key's time, is dropped because its place is already covered.
            if (!xs.empty() && xs.back()[0].get<double>() >= r3(tau)) continue;
            auto [lo, hi] = pieceOf(s);
            key(tau, smoothed(s, lo, hi));
        }
        json clip;
        clip["name"] = "CamCheckpoint" + std::to_string(n);
        clip["length"] = xs.back()[0];
        clip["curves"] = json::array({{{"property", "localPosition.x"}, {"keys", xs}, {"linear", true}},
                                      {{"property", "localPosition.y"}, {"keys", ys}, {"linear", true}},
                                      {{"property", "localPosition.z"}, {"keys", zs}, {"linear", true}}});
        return clip;
    }

    void cubeAndCamera() {
        const auto& cam = b_.camera;
        json camera = obj("camera", "Main Camera");
        camera["tag"] = "MainCamera";
        // The cube starts at x = z = 0, so the offset alone gives the camera its place before the
        // run.
        camera["position"] = vec3(cam.offset[0], LevelBuilder::kCubeY + cam.offset[1], cam.offset[2]);
        camera["rotation"] = vec3(cam.rotation[0], cam.rotation[1], cam.rotation[2]);
        json comps = json::array({{{"type", "Camera"},
                                   {"backgroundColor", color(b_.fog.color)},
                                   {"fieldOfView", r3(cam.fieldOfView)}}});
        const bool animated = cam.mode == "animation";
        if (animated) {
            // One state per checkpoint: Checkpoint0 from the level's start, CheckpointN from the
            // camera start of crown N's restart. Idle holds the camera until the first play.
            json states = json::array({{{"name", "Idle"}}});
            states.push_back(
                {{"name", "Checkpoint0"}, {"clip", cameraClip(0, kCamStartEntry)}, {"loop", false}});
            // The entries are in crown order, so the n-th one, counted from 0, belongs to state n
            // + 1; state 0 is the run from the start.
            for (std::size_t n = 0; n < restartEntries_.size(); ++n)
                states.push_back({{"name", "Checkpoint" + std::to_string(n + 1)},
                                  {"clip", cameraClip(int(n) + 1, restartEntries_[n])},
                                  {"loop", false}});
            comps.push_back({{"type", "Animator"}, {"defaultState", "Idle"}, {"states", states}});
        }
        comps.push_back({{"type", "camPos"},
                         {"movementType", animated ? 1 : 0},
                         {"player", objRef("cube")},
                         {"camMove", false},
                         {"Smooth", r3(cam.smooth)}});
        camera["components"] = comps;
        add("camera", camera);

        json music = obj("music", "Music");
        music["components"] = json::array({{{"type", "AudioSource"},
                                            {"clip", asset(b_.music)},
                                            {"playOnAwake", false},
                                            {"loop", false},
                                            {"volume", 1},
                                            // The run moves by what is heard of it.
                                            {"mainMusic", true}}});
        add("camera", music);

        json cube = obj("cube", "Cube");
        cube["tag"] = "Player";
        // The origin of the path, heading 90 for +X. The path, the start plate and this must
        // agree.
        cube["position"] = vec3(0, LevelBuilder::kCubeY, 0);
        cube["rotation"] = vec3(0, 90, 0);
        cube["components"] = json::array({
            {{"type", "BoxCollider"}, {"size", vec3(1, 1, 1)}},
            {{"type", "RigidBody"}, {"mass", 1}, {"freezeRotation", true}},
            renderer("Cube", "line"),
            {{"type", "skins"}, {"body", templ(kSegmentTemplate)}, {"name", "Normal"}},
            {{"type", "CubeController"},
             {"cubeSpeed", r3(b_.speed)},
             {"distFromGround", 0.6},
             {"groundLayer", json::array({LevelBuilder::kGroundLayer})},
             {"jumpEffect", templ(kLandingTemplate)}},
        });
        add("camera", cube);
    }

    // ---- HUD ---------------------------------------------------------------------------

    // The HUD's objects come from a template file, copied in one by one so that the game
    // manager and the HUD reach each other by id. A string "$levelName" in it becomes the
    // level's name; any other "$..." is refused, so a misspelt value cannot ship.
    // Why its numbers are what they are:
    //  - a 1080 x 1920 portrait reference matched mostly by height: a landscape window of any
    //    shape keeps at least 1340 units of height for the result card and the bars;
    //  - the counter row ("score") hangs from the top edge: the run's slide to 315 puts it 12
    //    units inside, the result's 418 takes it out above, the start's 1150 is far above;
    //  - every text and icon sits on a dark pill or edge so it reads over every level's colours
    //    (a cyan gem on the Cube level's cyan finish pad is otherwise gone);
    //  - the item bar sits 100 units above its sliding group, so at the result, with the group
    //    40 units below the screen's edge, the bar is 60 units inside it;
    //  - the result card covers where the counters go at the end and holds the buttons where
    //    they land (-293 +- 75).
    bool fillIn(json& v, const std::string& file) {
        // rfind with position 0 tests the beginning of the string only, so a "$" further on is
        // ordinary text.
        if (v.is_string() && v.get_ref<const std::string&>().rfind('$', 0) == 0) {
            if (v != "$levelName") return fail(file + ": unknown value " + v.get<std::string>());
            v = b_.levelName;
        }
        // Goes down through arrays and objects alike. For an object the values are visited, so
        // keys stay as they are.
        if (v.is_structured())
            for (auto& e : v)
                if (!fillIn(e, file)) return false;
        return true;
    }

    bool hud() {
        // The ids in this template are part of a contract: controllers() refers to panels, texts
        // and buttons by them, so renaming one means changing it in both places.
        const auto file = engine::AssetCache::instance().contentRoot() / "templates" / kHudTemplate;
        json t;
        std::string why;
        if (!engine::JsonFile::read(file, file.string(), t, why)) return fail(why);
        if (!t.contains("objects") || !t["objects"].is_array() || t["objects"].empty())
            return fail(file.string() + ": expected {\"objects\": [...]}");
        for (auto& o : t["objects"]) {
            if (!o.is_object() || !o.contains("id") || !o["id"].is_string())
                return fail(file.string() + ": every object needs a string \"id\"");
            if (!fillIn(o, file.string())) return false;
            add("hud", std::move(o));
        }
        // Also picks up a duplicate id that add() recorded during this or an earlier step without
        // stopping.
        return error_.empty();
    }

    void controllers() {
        // The scene loader normally comes from the boot scene and removes this copy; with it
        // here a level also restarts and continues when it is loaded on its own (tools, tests).
        json loader = obj("loadScene", "LoadScene");
        loader["components"] = json::array({{{"type", "SceneLoader"}}});
        add("controller", loader);

        // The level controller and the HUD controller share one object.
        json gm = obj("gameManager", "GameManager");
        // Four parallel lists with one entry per crown, so entry n - 1 of each describes
        // checkpoint n.
        json checkpointActive = json::array(), checkpointDeactive = json::array(),
             checkpointInfo = json::array(), checkpointLocation = json::array();
        for (std::size_t n = 1; n <= b_.crowns.size(); ++n) {
            checkpointActive.push_back(objRef("checkpointPad" + std::to_string(n)));
            // For crown 1 the start area is listed to be switched off, and for crown 2 section 1,
            // the stretch between the first two crowns.
            checkpointDeactive.push_back(
                objRef(n == 1 ? std::string("startArea") : "section" + std::to_string(n - 1)));
            checkpointInfo.push_back(asset(b_.crowns[n - 1].checkpoint));
            checkpointLocation.push_back(objRef("checkpoint" + std::to_string(n)));
        }
        json turnTimes = json::array();
        for (double t : b_.turnTimes) turnTimes.push_back(r3(t));
        json levelBeats = {{"type", "LevelBeats"}, {"turnTimes", turnTimes}};
        if (b_.hasDifficulties) {
            const char* keys[3] = {"easyTurnTimes", "normalTurnTimes", "hardTurnTimes"};
            for (int d = 0; d < 3; ++d) {
                // A difficulty that takes over no turns gets no list of its own, as its taps are
                // those in turnTimes.
                if (b_.difficulties[std::size_t(d)].markerTurns.empty()) continue;
                json taps = json::array();
                for (double t : b_.tapsOn(d)) taps.push_back(r3(t));
                levelBeats[keys[d]] = taps;
            }
            json diff = obj("difficulty", "Difficulty");
            json dc = {{"type", "DifficultyController"}};
            const char* percents[3] = {"easyPercent", "normalPercent", "hardPercent"};
            const char* sets[3] = {"easyDiff", "normalDiff", "hardDiff"};
            // Written for all three, since a beat list with difficulties must give each one its
            // percentage.
            for (int d = 0; d < 3; ++d) dc[percents[d]] = r3(b_.difficulties[std::size_t(d)].percent);
            dc["musicPlayer"] = objRef("music");
            // A turn the level makes itself on one difficulty shows no tap guide there: a player
            // who tapped it as well would turn twice.
            json lists[3] = {json::array({objRef(kDifficultyIds[0])}),
                             json::array({objRef(kDifficultyIds[1])}),
                             json::array({objRef(kDifficultyIds[2])})};
            for (std::size_t i = 0; i < b_.turnTimes.size(); ++i) {
                bool everywhere = true;
                bool tapOn[3];
                for (int d = 0; d < 3; ++d) {
                    const auto& own = b_.difficulties[std::size_t(d)].markerTurns;
                    tapOn[d] = std::find(own.begin(), own.end(), b_.turnTimes[i]) == own.end();
                    everywhere = everywhere && tapOn[d];
                }
                // A guide wanted everywhere goes into no list, so nothing switches it. If only
                // easy takes over tap 3, guide3 goes into the normal and the hard list.
                if (everywhere) continue;
                for (int d = 0; d < 3; ++d)
                    if (tapOn[d]) lists[d].push_back(objRef("guide" + std::to_string(i)));
            }
            for (int d = 0; d < 3; ++d) dc[sets[d]] = {{"diffObjs", lists[d]}};
            diff["components"] = json::array({dc});
            add("controller", diff);
        }
        // The two parents exist only when the beat list has scenery, so the object that refers to
        // them is made under the same condition.
        if (!b_.scenery.empty()) {
            json g = obj("graphics", "Graphics");
            g["components"] = json::array({{{"type", "GraphicController"},
                                            {"highObjects", json::array({objRef("sceneryHigh")})},
                                            {"lowObjects", json::array({objRef("sceneryLow")})},
                                            {"mainCamera", objRef("camera")}}});
            add("controller", g);
        }
        // Many of these references point to HUD objects that are added after this step. That works
        // because they are ids in the JSON, so the order of making doesn't matter.
        gm["components"] = json::array({
            {{"type", "GameManager"},
             {"levelName", b_.levelName},
             {"levelNumber", b_.levelNumber},
             {"diff", b_.difficulty},
             {"player", objRef("cube")},
             {"musicSource", objRef("music")},
             {"countInSound", objRef("countInBeep")},
             {"deathPanel", objRef("resultPanel")},
             {"refillPanel", objRef("refillPanel")},
             {"percentageText", objRef("percentText")},
             {"checkpointPanel", objRef("continuePanel")},
             {"levelCoinTxt", objRef("gemText")},
             {"levelStartTxt", objRef("crownText")},
             {"totalStarsInLevel", int(b_.crowns.size())},
             {"totalCoinsInLevel", int(b_.gems.size())},
             {"checkpointActiveObjs", checkpointActive},
             {"checkpointDeactiveObjs", checkpointDeactive},
             {"checkpointInfo", checkpointInfo},
             {"checkpointLocation", checkpointLocation}},
            {{"type", "UIController"},
             {"items", objRef("items")},
             {"score", objRef("score")},
             {"backBtn", objRef("backBtn")},
             {"itemsBar", objRef("itemsBar")},
             {"cubeText1", objRef("cubeCount")},
             {"cubeText2", objRef("refillCubes")},
             {"refillNextText", objRef("refillNext")},
             {"heartText1", objRef("heartCount")},
             {"heartText2", objRef("continueHearts")},
             {"deadPanel", objRef("resultPanel")},
             {"starText", objRef("resultCrowns")},
             {"starText1", objRef("crownText")},
             {"starTick", objRef("crownTick")},
             {"coinText", objRef("resultGems")},
             {"coinText1", objRef("gemText")},
             {"coinTick", objRef("gemTick")},
             {"percentText", objRef("resultPercent")},
             {"percentFill", objRef("percentFill")},
             {"Buttons", objRef("resultButtons")},
             {"practiceBtn", objRef("practiceBtn")},
             {"practiceChooser", objRef("practiceChooser")},
             {"practiceChoices", json::array({objRef("practiceFrom0"), objRef("practiceFrom1"),
                                              objRef("practiceFrom2"), objRef("practiceFrom3")})},
             {"completeHeading", objRef("completeHeading")},
             {"deathHeading", objRef("deathHeading")},
             {"starImgs", json::array({objRef("star0"), objRef("star1"), objRef("star2")})},
             {"starBeeps", json::array({objRef("starBeep0"), objRef("starBeep1"), objRef("starBeep2")})}},
            // Autoplay and the beat player read the taps from here.
            levelBeats,
        });
        add("controller", gm);
        for (int k = 0; k < 3; ++k) {
            json beep = obj("starBeep" + std::to_string(k), "StarBeep" + std::to_string(k), "gameManager");
            // The same sound three times, each a little higher: pitches 1, 1.12 and 1.24.
            beep["components"] = json::array({{{"type", "AudioSource"},
                                               {"clip", asset(kStarBeep)},
                                               {"playOnAwake", false},
                                               {"pitch", r3(1 + 0.12 * k)}}});
            add("controller", beep);
        }
        // The beat of a practice's count-in.
        json countIn = obj("countInBeep", "CountInBeep", "gameManager");
        countIn["components"] = json::array(
            {{{"type", "AudioSource"}, {"clip", asset("audio/sfx/CountIn")}, {"playOnAwake", false}}});
        add("controller", countIn);
        // A sound and a flash for each event of the run, from the synthesised effects.
        json cues = obj("cues", "Cues", "gameManager");
        json cueFields = {{"type", "EventCues"}, {"flash", objRef("cueFlash")}};
        // One name yields the asset, the object and the component's field: "Gem" plays
        // audio/sfx/Gem from the object cueGem and fills gemSound.
        for (const char* name : {"Turn", "Gem", "Crown", "Death", "Finish", "Revival"}) {
            const std::string id = std::string("cue") + name;
            json src = obj(id, name + std::string("Sound"), "cues");
            src["components"] = json::array({{{"type", "AudioSource"},
                                              {"clip", asset(std::string("audio/sfx/") + name)},
                                              {"playOnAwake", false},
                                              {"volume", 0.7}}});
            add("controller", src);
            // The one exception to the rule: the sound is called Revival and its field
            // reviveSound.
            std::string field = name == std::string("Revival") ? "revive" : name;
            // tolower is defined for unsigned char values, and a plain char may be negative, hence
            // the cast.
            field[0] = char(std::tolower(static_cast<unsigned char>(field[0])));
            cueFields[field + "Sound"] = objRef(id);
        }
        cues["components"] = json::array({cueFields});
        add("controller", cues);
    }

    const BeatList& b_;
    const TrackPath& path_;
    std::string& error_;
    // Half the track's width, the distance from the centre line to its edge.
    const double w_;
    std::map<std::string, std::string> materials_;
    // All ids given out so far, across every group.
    std::set<std::string> ids_;
    // The file reads top-down: what plays the level, then the run, then the HUD.
    std::vector<std::string> order_ = {"camera",     "controller", "track",       "finish",    "markers",
                                       "gems",       "crowns",     "checkpoints", "obstacles", "props",
                                       "difficulty", "extras",     "scenery",     "guides",    "hud"};
    std::map<std::string, std::vector<json>> groups_;
    // Footprints the cube may run on: the track's pieces and the finish pad. Things beside the run
    // are tested against these.
    std::vector<Rect> ground_;
    // Footprints of obstacles, props, solid extras and scenery already placed. Only the
    // decorations and the scenery look at them, to avoid standing inside something.
    std::vector<Rect> solid_;
    std::vector<Sight> sights_;
    // Start and computed landing of each jump, in seconds.
    std::vector<std::pair<double, double>> jumps_;
    // Rising, as pickups refuses crowns out of order.
    std::vector<double> crownTimes_;
    std::vector<double> restartEntries_;
};

}  // namespace

double LevelBuilder::airTime(double jumpForce) {
    // A plain force lasts one physics step: the lift-off speed is force x step / mass (mass 1).
    const double v0 = (jumpForce + 1) * kJumpStep;
    // Up and down take v0 / g each, for a landing at the height of the take-off. A force of 300
    // gives v0 = 301 * 0.02 = 6.02 and an air time of 12.04 / 9.81 = 1.23 s.
    return 2 * v0 / kGravity;
}

// The path turns at taps and turn markers alike, so both go into one ascending list. A
// difficulty's own turns aren't added, because each is already one of the taps.
std::optional<TrackPath> LevelBuilder::pathOf(const BeatList& b, std::string& error) {
    std::vector<double> turns = b.turnTimes;
    turns.insert(turns.end(), b.markerTurns.begin(), b.markerTurns.end());
    std::sort(turns.begin(), turns.end());
    std::vector<TrackPath::Teleport> teleports;
    for (const auto& m : b.markers) {
        if (m.kind != "teleport") continue;
        const auto& off = m.fields.value("offset", nlohmann::ordered_json::array());
        // The offset must have three numbers' places for the sake of the format, but the path is
        // flat and uses the first and the last; the middle one isn't read.
        if (!off.is_array() || off.size() != 3 || !off[0].is_number() || !off[2].is_number()) {
            error = "teleport at " + fmt(m.time) + " s needs an \"offset\" [x, y, z]";
            return std::nullopt;
        }
        teleports.push_back({m.time, {off[0].get<double>(), off[2].get<double>()}});
    }
    // Half a second more than the finish delay, so the path still gives places for the run-out and
    // the end of the camera clip.
    const double end = b.finish.time + b.finish.finishDelay + 0.5;
    return TrackPath::make(b.speed, b.musicLead, turns, teleports, end, error);
}

std::optional<nlohmann::ordered_json> LevelBuilder::build(const BeatList& beats, std::string& error) {
    error.clear();
    auto path = pathOf(beats, error);
    if (!path) return std::nullopt;
    Builder b(beats, *path, error);
    auto scene = b.run();
    // The error string decides and not the result, because a duplicate id is recorded without
    // ending run(), which then still returns a scene.
    if (!error.empty()) return std::nullopt;
    return scene;
}
