/*
 * Turns the designer's JSON into a BeatList, or into one error message that names the place of the
 * first fault. fromJson reads the plain fields first, because the Timing helper needs the bpm and
 * the music offset before it can convert anything else to seconds. The lists follow, each entry
 * read by a small lambda that appends to the result. Ids are gathered in one set across props,
 * difficulties and scene objects, so the order of reading decides which of two equal ids is
 * reported. Checks that need the laid-out track are left to the level builder.
 */
#include "tools/levelbuilder/BeatList.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "engine/core/RecordReader.h"

namespace {

using json = nlohmann::ordered_json;
using Record = engine::OrderedRecordReader;

// The beat list's own ways to say when: "time" in seconds or "beat" in beats, and lists as
// "<name>Times" / "<name>Beats" (numbers, or one string of comma-separated numbers), all with the
// music offset added. Everything else is read through the engine's field codecs.
class Timing {
public:
    // A bpm of 0 is accepted here, since a list written purely in seconds doesn't need one; the
    // conversions refuse it when a beat turns up.
    Timing(double bpm, double offset) : bpm_(bpm), offset_(offset) {}

    // Seconds win when both keys are given, and the beat is then not read. At 120 bpm with an
    // offset of 0.5, beat 8 becomes 8 * 60 / 120 + 0.5 = 4.5 s, and a "time" of 4 gives the same
    // 4.5.
    bool time(Record& r, double& out) const {
        double v = 0;
        if (r.has("time")) {
            if (!r.field("time", v)) return false;
            out = v + offset_;
            return true;
        }
        if (r.has("beat")) {
            if (bpm_ <= 0) return r.fail("a \"beat\" needs \"bpm\"");
            if (!r.field("beat", v)) return false;
            out = v * 60.0 / bpm_ + offset_;
            return true;
        }
        return r.fail("needs a \"time\" (seconds) or a \"beat\"");
    }

    // Appends to `out` and leaves it alone when neither key is there, so a missing list counts as
    // an empty one. Giving both keys is an error, unlike for a single time, because there would be
    // no telling which list is meant.
    bool times(Record& r, const std::string& name, std::vector<double>& out) const {
        const std::string t = name + "Times", b = name + "Beats";
        if (r.has(t.c_str()) && r.has(b.c_str())) return r.fail("give " + t + " or " + b + ", not both");
        const bool beats = r.has(b.c_str());
        if (!beats && !r.has(t.c_str())) return true;
        // The pointer refers into `t` or `b`, which both live until the function returns.
        const char* key = beats ? b.c_str() : t.c_str();
        if (beats && bpm_ <= 0) return r.fieldFail(key, "beats need \"bpm\"");
        std::vector<double> values;
        if (r.at(key).is_string()) {
            auto parsed = BeatList::parseTimestamps(r.at(key).get<std::string>());
            if (!parsed) return r.fieldFail(key, "expected decimal numbers separated by commas");
            values = *parsed;
        } else if (!r.field(key, values)) {
            return false;
        }
        // The offset is added after the conversion, so it is in seconds whichever unit the list
        // uses.
        for (double v : values) out.push_back((beats ? v * 60.0 / bpm_ : v) + offset_);
        return true;
    }

private:
    double bpm_;
    double offset_;
};

bool side(Record& r, const std::string& s) {
    return s == "left" || s == "right" || r.fieldFail("side", "is left or right");
}

// Each entry of a list field, read by `one` as a record named "key[i]".
template <class F>
bool eachOf(Record& parent, const json& j, const std::string& key, F one) {
    // A missing list is fine and leaves the target empty. Reading stops at the first entry that
    // `one` refuses.
    if (!j.contains(key)) return true;
    const json& list = j[key];
    if (!list.is_array()) return parent.fieldFail(key.c_str(), "expected a list");
    // Every entry's record writes to the parent's error string, so a message from deep inside
    // reaches the caller of fromJson without being passed up.
    std::string& error = parent.error();
    for (std::size_t i = 0; i < list.size(); ++i) {
        Record r(list[i], key + "[" + std::to_string(i) + "]", error);
        if (!one(r, list[i])) return false;
    }
    return true;
}

}  // namespace

// Sorts a merged copy, so the two source lists keep their order. turnTimes is indexed by obstacles
// and guides and must not be reordered here.
std::vector<double> BeatList::allTurns() const {
    std::vector<double> all = turnTimes;
    all.insert(all.end(), markerTurns.begin(), markerTurns.end());
    std::sort(all.begin(), all.end());
    return all;
}

// Without difficulties, or with d outside 0 to 2, the player makes all the taps. The exact
// comparison of doubles works because fromJson admits a difficulty's own turn only if it equals
// one of turnTimes bit for bit.
std::vector<double> BeatList::tapsOn(int d) const {
    if (!hasDifficulties || d < 0 || d > 2) return turnTimes;
    const auto& own = difficulties[std::size_t(d)].markerTurns;
    std::vector<double> out;
    for (double t : turnTimes)
        if (std::find(own.begin(), own.end(), t) == own.end()) out.push_back(t);
    return out;
}

std::optional<std::vector<double>> BeatList::parseTimestamps(const std::string& text) {
    std::vector<double> out;
    std::size_t at = 0;
    // The bound is inclusive so that a trailing comma counts: "1,2," reaches at == 4 == size,
    // yields an empty piece and is refused. For "1,2" the last step sets `at` to 4, past the size
    // of 3, and the loop ends. An empty text is refused the same way.
    while (at <= text.size()) {
        std::size_t comma = text.find(',', at);
        if (comma == std::string::npos) comma = text.size();
        std::string piece = text.substr(at, comma - at);
        // Blanks around a number are forgiven; an empty piece is not a beat.
        piece.erase(0, piece.find_first_not_of(" \t\r\n"));
        // For a piece of blanks the erase above has already emptied it; here npos + 1 wraps to 0,
        // and erasing from 0 in an empty string does nothing.
        piece.erase(piece.find_last_not_of(" \t\r\n") + 1);
        double v = 0;
        auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), v);
        // The number must use up the whole piece: "1.5s" stops before the "s" and is refused.
        // from_chars ignores the locale, so the decimal sign is a point on every machine.
        if (piece.empty() || ec != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
        out.push_back(v);
        at = comma + 1;
    }
    return out;
}

std::optional<BeatList> BeatList::fromJson(const json& j, std::string& error) {
    error.clear();
    Record r(j, "beat list", error);
    BeatList b;
    // The chain stops at the first failure, whose message is then the one in `error`. A new
    // top-level key has to be added to this list as well as read below; "comment" is listed but
    // not read.
    if (!r.object(
            {"scene",           "levelName",       "levelNumber",  "difficulty", "music",     "bpm",
             "musicOffset",     "speed",           "musicLead",    "trackWidth", "turnTimes", "turnBeats",
             "markerTurnTimes", "markerTurnBeats", "gemTimes",     "gemBeats",   "crowns",    "obstacles",
             "props",           "markers",         "finish",       "camera",     "fog",       "materials",
             "comment",         "score",           "difficulties", "scenery",    "objects"},
            "a beat list is an object") ||
        !r.field("score", b.score) || !r.required("scene", b.scene) || !r.field("levelName", b.levelName) ||
        !r.field("levelNumber", b.levelNumber) ||
        !r.field("difficulty", b.difficulty, {0, 2, "is 0 (Easy), 1 (Normal) or 2 (Hard)"}) ||
        !r.required("music", b.music) || !r.field("bpm", b.bpm) || !r.field("musicOffset", b.musicOffset) ||
        !r.field("speed", b.speed) || !r.field("musicLead", b.musicLead) ||
        !r.field("trackWidth", b.trackWidth, {1.2, 1e9, "below 1.2 leaves a late tap no ground"}))
        return std::nullopt;
    if (b.scene.empty() || b.music.empty()) {
        r.fail("'scene' and 'music' are required");
        return std::nullopt;
    }
    if (b.levelName.empty()) b.levelName = b.scene;

    const Timing at(b.bpm, b.musicOffset);
    // Turn times stay in the order given, and the builder refuses taps that don't rise. Gems may
    // come in any order because they are sorted next.
    if (!at.times(r, "turn", b.turnTimes) || !at.times(r, "markerTurn", b.markerTurns) ||
        !at.times(r, "gem", b.gems))
        return std::nullopt;
    std::sort(b.gems.begin(), b.gems.end());

    auto crowns = [&](Record& c, const json&) {
        Crown crown;
        if (!c.object({"time", "beat", "checkpoint"}) || !at.time(c, crown.time) ||
            !c.field("checkpoint", crown.checkpoint))
            return false;
        if (crown.checkpoint.empty()) return c.fail("needs the \"checkpoint\" asset its revival uses");
        b.crowns.push_back(crown);
        return true;
    };
    // Makes a reader bound to one target list, so the level and each difficulty share the same
    // rules. The list's address is copied into the inner lambda because that lambda outlives the
    // parameter `list`.
    auto obstacles = [&](std::vector<Obstacle>& list) {
        return [&, out = &list](Record& o, const json&) {
            Obstacle ob;
            if (!o.object({"time", "beat", "turn", "side", "gap", "size"})) return false;
            // A tap index takes precedence over a time. The side is cleared because such an
            // obstacle stands straight ahead of the tap; whether the index exists is checked when
            // the level is built.
            if (o.has("turn")) {
                if (!o.field("turn", ob.turn, {0, 1e9, "is the index of a tap turn"})) return false;
                ob.side.clear();
            } else if (!at.time(o, ob.time) || !o.field("side", ob.side) || !side(o, ob.side)) {
                return false;
            }
            if (!o.field("gap", ob.gap) || !o.field("size", ob.size)) return false;
            out->push_back(ob);
            return true;
        };
    };
    // Shared by the level's props, those of all three difficulties and the scene objects, since
    // they end up in one scene and can be referred to by id.
    std::set<std::string> ids;
    auto props = [&](std::vector<Prop>& list) {
        return [&, out = &list](Record& p, const json&) {
            Prop prop;
            if (!p.object({"id", "name", "time", "beat", "side", "gap", "size", "mesh", "material", "active",
                           "count", "spacing", "lift"}) ||
                !p.field("id", prop.id) || !p.field("name", prop.name) || !at.time(p, prop.time) ||
                !p.field("side", prop.side) || !side(p, prop.side) || !p.field("gap", prop.gap) ||
                !p.field("size", prop.size) || !p.field("mesh", prop.mesh) ||
                !p.field("material", prop.material) || !p.field("active", prop.active) ||
                !p.field("count", prop.count, {1}) || !p.field("spacing", prop.spacing) ||
                !p.field("lift", prop.lift))
                return false;
            // insert reports false in `second` for an id already taken, so one call both tests and
            // records it.
            if (prop.id.empty() || !ids.insert(prop.id).second) return p.fail("needs an 'id' of its own");
            if (prop.name.empty()) prop.name = prop.id;
            out->push_back(prop);
            return true;
        };
    };
    if (!eachOf(r, j, "crowns", crowns) || !eachOf(r, j, "obstacles", obstacles(b.obstacles)) ||
        !eachOf(r, j, "props", props(b.props)))
        return std::nullopt;

    if (r.has("difficulties")) {
        Record d(j["difficulties"], "difficulties", error);
        if (!d.object({"easy", "normal", "hard"},
                      "expected {\"easy\": {...}, \"normal\": {...}, \"hard\": {...}}"))
            return std::nullopt;
        b.hasDifficulties = true;
        const char* names[3] = {"easy", "normal", "hard"};
        for (int k = 0; k < 3; ++k) {
            const std::string where = std::string("difficulties.") + names[k];
            if (!d.has(names[k])) {
                // There is no JSON for this difficulty to wrap, so a record is made over the whole
                // list just to give the message its path.
                Record(j, where, error).fail("every difficulty needs its \"percent\"");
                return std::nullopt;
            }
            const json& oneJson = j["difficulties"][names[k]];
            Record one(oneJson, where, error);
            Difficulty& out = b.difficulties[std::size_t(k)];
            if (!one.object({"percent", "markerTurnBeats", "markerTurnTimes", "obstacles", "props"}) ||
                !one.required("percent", out.percent, {10, 300, "is the speed in percent, 10 to 300"}) ||
                !at.times(one, "markerTurn", out.markerTurns))
                return std::nullopt;
            std::sort(out.markerTurns.begin(), out.markerTurns.end());
            // Compared exactly. Both lists go through the same Timing, so the same beat gives the
            // same double; a time rounded by hand, such as 1.333 for beat 2.666 at 120 bpm, passes
            // only if it is the very value of the tap.
            for (double t : out.markerTurns)
                if (std::find(b.turnTimes.begin(), b.turnTimes.end(), t) == b.turnTimes.end()) {
                    one.fail("its turn at " + std::to_string(t) +
                             " s is no tap of the level; a difficulty only takes taps over");
                    return std::nullopt;
                }
            if (!eachOf(one, oneJson, "obstacles",
                        [&](Record& o, const json& oj) {
                            // Wraps the entry again under a longer name, so that a message tells
                            // which difficulty the obstacle belongs to.
                            Record named(oj, where + "." + o.where(), error);
                            return obstacles(out.obstacles)(named, oj);
                        }) ||
                !eachOf(one, oneJson, "props", [&](Record& p, const json& pj) {
                    Record named(pj, where + "." + p.where(), error);
                    return props(out.props)(named, pj);
                }))
                return std::nullopt;
        }
    }

    static const std::set<std::string> shapes = {"pillar", "tree", "tower", "orb", "crystal", "block"};
    auto scenery = [&](Record& e, const json&) {
        Scenery sc;
        if (!e.object({"variant", "shape", "spacing", "height", "distance", "width", "lift", "material",
                       "accent"}) ||
            !e.field("variant", sc.variant) || !e.field("shape", sc.shape) ||
            !e.field("spacing", sc.spacing) || !e.field("height", sc.height) ||
            !e.field("distance", sc.distance) || !e.field("width", sc.width) || !e.field("lift", sc.lift) ||
            !e.field("material", sc.material) || !e.field("accent", sc.accent))
            return false;
        if (sc.variant != "high" && sc.variant != "low") return e.fieldFail("variant", "is high or low");
        if (!shapes.count(sc.shape))
            return e.fieldFail("shape", "is one of pillar, tree, tower, orb, crystal, block");
        // Spacing is the step of the builder's placing loop, so a minimum of 1 keeps that loop
        // moving and its number of copies bounded. Equal ends are allowed: a height of [3, 3]
        // makes all copies 3 high.
        if (sc.spacing < 1 || sc.width <= 0 || sc.height[0] <= 0 || sc.height[1] < sc.height[0] ||
            sc.distance[0] < 0 || sc.distance[1] < sc.distance[0])
            return e.fail("'spacing' is at least 1 and each [min, max] range runs upward");
        b.scenery.push_back(sc);
        return true;
    };
    // Scene objects of the level's own, placed on the run when they give a time.
    auto objects = [&](Record& o, const json& oj) {
        std::string id;
        if (!oj.is_object() || !o.required("id", id)) return o.fail("a scene object with an \"id\"");
        Extra x;
        // Without a time the object keeps the position written in it. The placement keys are left
        // out of its JSON below in either case.
        x.placed = o.has("time") || o.has("beat");
        if (x.placed && (!at.time(o, x.time) || !o.field("side", x.side) || !side(o, x.side) ||
                         !o.field("gap", x.gap) || !o.field("lift", x.lift) || !o.field("radius", x.radius)))
            return false;
        if (!ids.insert(id).second) return o.fail("needs an 'id' of its own");
        for (auto& [k, v] : oj.items())
            if (k != "time" && k != "beat" && k != "side" && k != "gap" && k != "lift" && k != "radius")
                x.object[k] = v;
        b.extras.push_back(std::move(x));
        return true;
    };
    static const std::set<std::string> kinds = {"cameraTransition", "fog",      "activate", "jump",
                                                "lineHide",         "teleport", "animate"};
    // A marker's other fields are its component's, checked when the scene is loaded.
    auto markers = [&](Record& m, const json& mj) {
        Marker marker;
        if (!mj.is_object()) return m.fail("expected an object");
        if (!m.required("kind", marker.kind)) return false;
        if (!kinds.count(marker.kind))
            return m.fieldFail(
                "kind", "is one of cameraTransition, fog, activate, jump, lineHide, teleport, animate");
        // The time is resolved here and its keys are dropped from the fields, which the builder
        // copies into the component as they are.
        if (!at.time(m, marker.time)) return false;
        for (auto& [k, v] : mj.items())
            if (k != "kind" && k != "time" && k != "beat") marker.fields[k] = v;
        b.markers.push_back(std::move(marker));
        return true;
    };
    if (!eachOf(r, j, "scenery", scenery) || !eachOf(r, j, "objects", objects) ||
        !eachOf(r, j, "markers", markers))
        return std::nullopt;

    if (!r.has("finish") || !j["finish"].is_object()) {
        r.fail("'finish' {\"time\" or \"beat\", ...} is required");
        return std::nullopt;
    }
    Record f(j["finish"], "finish", error);
    if (!f.object({"time", "beat", "takeDiagonalTurn", "stopCam", "finishDelay"}) ||
        !at.time(f, b.finish.time) || !f.field("takeDiagonalTurn", b.finish.takeDiagonalTurn) ||
        !f.field("stopCam", b.finish.stopCam) || !f.field("finishDelay", b.finish.finishDelay))
        return std::nullopt;

    if (r.has("camera")) {
        Record c(j["camera"], "camera", error);
        if (!c.object({"mode", "offset", "rotation", "smooth", "fieldOfView"}) ||
            !c.choice("mode", b.camera.mode, {{"follow", "follow"}, {"animation", "animation"}}) ||
            !c.field("offset", b.camera.offset) || !c.field("rotation", b.camera.rotation) ||
            !c.field("smooth", b.camera.smooth) || !c.field("fieldOfView", b.camera.fieldOfView))
            return std::nullopt;
    }
    if (r.has("fog")) {
        Record fog(j["fog"], "fog", error);
        if (!fog.object({"on", "color", "start", "end"}) || !fog.field("on", b.fog.on) ||
            !fog.field("color", b.fog.color) || !fog.field("start", b.fog.start) ||
            !fog.field("end", b.fog.end))
            return std::nullopt;
    }
    if (r.has("materials")) {
        Record m(j["materials"], "materials", error);
        if (!j["materials"].is_object()) {
            m.fail("expected {role: asset path}");
            return std::nullopt;
        }
        // Role names aren't checked. Indexing creates the entry first and the field is read into
        // it, so a failure leaves a half-filled map in a result that is then thrown away.
        for (auto& [role, path] : j["materials"].items())
            if (!m.field(role.c_str(), b.materials[role])) return std::nullopt;
    }
    return b;
}
