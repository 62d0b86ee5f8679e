#include "tools/levelbuilder/BeatList.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace {

using json = nlohmann::ordered_json;

class Reader {
public:
    Reader(double bpm, double offset, std::string& error) : bpm_(bpm), offset_(offset), error_(error) {}

    bool fail(const std::string& where, const std::string& why) {
        if (error_.empty()) error_ = where + ": " + why;
        return false;
    }

    // "time" in seconds or "beat" in beats, with the music offset added.
    bool time(const json& j, const std::string& where, double& out) {
        if (j.contains("time") && j["time"].is_number()) {
            out = j["time"].get<double>() + offset_;
            return true;
        }
        if (j.contains("beat") && j["beat"].is_number()) {
            if (bpm_ <= 0) return fail(where, "a \"beat\" needs \"bpm\"");
            out = j["beat"].get<double>() * 60.0 / bpm_ + offset_;
            return true;
        }
        return fail(where, "needs a \"time\" (seconds) or a \"beat\"");
    }

    // "<name>Times" or "<name>Beats": a list of numbers; absent is empty.
    bool times(const json& j, const std::string& name, std::vector<double>& out) {
        const std::string t = name + "Times", b = name + "Beats";
        if (j.contains(t) && j.contains(b)) return fail(name, "give " + t + " or " + b + ", not both");
        const bool beats = j.contains(b);
        if (!beats && !j.contains(t)) return true;
        const json& list = j[beats ? b : t];
        if (list.is_string()) {
            auto parsed = BeatList::parseTimestamps(list.get<std::string>());
            if (!parsed) return fail(beats ? b : t, "expected decimal numbers separated by commas");
            for (double v : *parsed) out.push_back((beats ? v * 60.0 / bpm_ : v) + offset_);
        } else {
            if (!list.is_array()) return fail(beats ? b : t, "expected a list of numbers");
            for (const auto& v : list) {
                if (!v.is_number()) return fail(beats ? b : t, "expected a list of numbers");
                out.push_back((beats ? v.get<double>() * 60.0 / bpm_ : v.get<double>()) + offset_);
            }
        }
        if (beats && bpm_ <= 0) return fail(b, "beats need \"bpm\"");
        return true;
    }

private:
    double bpm_;
    double offset_;
    std::string& error_;
};

template <class T>
bool number(const json& j, const char* key, T& out, std::string& error, const std::string& where) {
    if (!j.contains(key)) return true;
    if (!j[key].is_number()) {
        error = where + ": '" + key + "' must be a number";
        return false;
    }
    out = j[key].get<T>();
    return true;
}

bool boolean(const json& j, const char* key, bool& out, std::string& error, const std::string& where) {
    if (!j.contains(key)) return true;
    if (!j[key].is_boolean()) {
        error = where + ": '" + key + "' must be true or false";
        return false;
    }
    out = j[key].get<bool>();
    return true;
}

bool string(const json& j, const char* key, std::string& out, std::string& error, const std::string& where) {
    if (!j.contains(key)) return true;
    if (!j[key].is_string()) {
        error = where + ": '" + key + "' must be a string";
        return false;
    }
    out = j[key].get<std::string>();
    return true;
}

template <std::size_t N>
bool numbers(const json& j, const char* key, std::array<double, N>& out, std::string& error,
             const std::string& where) {
    if (!j.contains(key)) return true;
    const json& v = j[key];
    if (!v.is_array() || v.size() != N ||
        std::any_of(v.begin(), v.end(), [](const json& e) { return !e.is_number(); })) {
        error = where + ": '" + key + "' must be a list of " + std::to_string(N) + " numbers";
        return false;
    }
    for (std::size_t i = 0; i < N; ++i) out[i] = v[i].get<double>();
    return true;
}

bool onlyKeys(const json& j, std::initializer_list<const char*> keys, std::string& error,
              const std::string& where) {
    for (auto& [k, v] : j.items()) {
        if (std::none_of(keys.begin(), keys.end(), [&k = k](const char* known) { return k == known; })) {
            error = where + ": unknown field '" + k + "'";
            return false;
        }
    }
    return true;
}

bool side(const std::string& s, std::string& error, const std::string& where) {
    if (s == "left" || s == "right") return true;
    error = where + ": 'side' is left or right";
    return false;
}

}  // namespace

std::vector<double> BeatList::allTurns() const {
    std::vector<double> all = turnTimes;
    all.insert(all.end(), markerTurns.begin(), markerTurns.end());
    std::sort(all.begin(), all.end());
    return all;
}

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
    while (at <= text.size()) {
        std::size_t comma = text.find(',', at);
        if (comma == std::string::npos) comma = text.size();
        std::string piece = text.substr(at, comma - at);
        // Blanks around a number are forgiven; an empty piece is not a beat.
        piece.erase(0, piece.find_first_not_of(" \t\r\n"));
        piece.erase(piece.find_last_not_of(" \t\r\n") + 1);
        double v = 0;
        auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), v);
        if (piece.empty() || ec != std::errc() || end != piece.data() + piece.size()) return std::nullopt;
        out.push_back(v);
        at = comma + 1;
    }
    return out;
}

std::optional<BeatList> BeatList::fromJson(const json& j, std::string& error) {
    error.clear();
    if (!j.is_object()) {
        error = "a beat list is an object";
        return std::nullopt;
    }
    if (!onlyKeys(
            j, {"scene",           "levelName",       "levelNumber", "difficulty", "music",     "bpm",
                "musicOffset",     "speed",           "musicLead",   "trackWidth", "turnTimes", "turnBeats",
                "markerTurnTimes", "markerTurnBeats", "gemTimes",    "gemBeats",   "crowns",    "obstacles",
                "props",           "markers",         "finish",      "camera",     "fog",       "materials",
                "comment",         "score",           "difficulties", "scenery",   "objects"},
            error, "beat list"))
        return std::nullopt;

    BeatList b;
    const std::string top = "beat list";
    if (!string(j, "score", b.score, error, top)) return std::nullopt;
    if (!string(j, "scene", b.scene, error, top) || !string(j, "levelName", b.levelName, error, top) ||
        !number(j, "levelNumber", b.levelNumber, error, top) ||
        !number(j, "difficulty", b.difficulty, error, top) || !string(j, "music", b.music, error, top) ||
        !number(j, "bpm", b.bpm, error, top) || !number(j, "musicOffset", b.musicOffset, error, top) ||
        !number(j, "speed", b.speed, error, top) || !number(j, "musicLead", b.musicLead, error, top) ||
        !number(j, "trackWidth", b.trackWidth, error, top))
        return std::nullopt;
    if (b.scene.empty() || b.music.empty()) {
        error = "beat list: 'scene' and 'music' are required";
        return std::nullopt;
    }
    if (b.levelName.empty()) b.levelName = b.scene;
    if (b.difficulty < 0 || b.difficulty > 2) {
        error = "beat list: 'difficulty' is 0 (Easy), 1 (Normal) or 2 (Hard)";
        return std::nullopt;
    }
    if (b.trackWidth < 1.2) {
        error = "beat list: 'trackWidth' below 1.2 leaves a late tap no ground";
        return std::nullopt;
    }

    Reader r(b.bpm, b.musicOffset, error);
    if (!r.times(j, "turn", b.turnTimes) || !r.times(j, "markerTurn", b.markerTurns) ||
        !r.times(j, "gem", b.gems))
        return std::nullopt;
    std::sort(b.gems.begin(), b.gems.end());

    auto list = [&](const char* key) -> const json* {
        if (!j.contains(key)) return nullptr;
        if (!j[key].is_array()) {
            error = std::string(key) + ": expected a list";
            return nullptr;
        }
        return &j[key];
    };

    if (const json* crowns = list("crowns")) {
        for (std::size_t i = 0; i < crowns->size(); ++i) {
            const json& c = (*crowns)[i];
            const std::string where = "crowns[" + std::to_string(i) + "]";
            Crown crown;
            if (!c.is_object() || !onlyKeys(c, {"time", "beat", "checkpoint"}, error, where) ||
                !r.time(c, where, crown.time) || !string(c, "checkpoint", crown.checkpoint, error, where))
                return std::nullopt;
            if (crown.checkpoint.empty()) {
                error = where + ": needs the \"checkpoint\" asset its revival uses";
                return std::nullopt;
            }
            b.crowns.push_back(crown);
        }
    } else if (!error.empty()) {
        return std::nullopt;
    }

    auto readObstacles = [&](const json& list, const std::string& key, std::vector<Obstacle>& out) -> bool {
        if (!list.is_array()) {
            error = key + ": expected a list";
            return false;
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            const json& o = list[i];
            const std::string where = key + "[" + std::to_string(i) + "]";
            Obstacle ob;
            if (!o.is_object() || !onlyKeys(o, {"time", "beat", "turn", "side", "gap", "size"}, error, where)) {
                if (error.empty()) error = where + ": expected an object";
                return false;
            }
            if (o.contains("turn")) {
                if (!o["turn"].is_number_integer() || o["turn"].get<int>() < 0) {
                    error = where + ": 'turn' is the index of a tap turn";
                    return false;
                }
                ob.turn = o["turn"].get<int>();
                ob.side.clear();
            } else if (!r.time(o, where, ob.time) || !string(o, "side", ob.side, error, where) ||
                       !side(ob.side, error, where)) {
                return false;
            }
            if (!number(o, "gap", ob.gap, error, where) || !numbers(o, "size", ob.size, error, where)) return false;
            out.push_back(ob);
        }
        return true;
    };
    std::set<std::string> ids;
    auto readProps = [&](const json& list, const std::string& key, std::vector<Prop>& out) -> bool {
        if (!list.is_array()) {
            error = key + ": expected a list";
            return false;
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            const json& p = list[i];
            const std::string where = key + "[" + std::to_string(i) + "]";
            Prop prop;
            if (!p.is_object() ||
                !onlyKeys(p,
                          {"id", "name", "time", "beat", "side", "gap", "size", "mesh", "material", "active",
                           "count", "spacing", "lift"},
                          error, where) ||
                !string(p, "id", prop.id, error, where) || !string(p, "name", prop.name, error, where) ||
                !r.time(p, where, prop.time) || !string(p, "side", prop.side, error, where) ||
                !side(prop.side, error, where) || !number(p, "gap", prop.gap, error, where) ||
                !numbers(p, "size", prop.size, error, where) || !string(p, "mesh", prop.mesh, error, where) ||
                !string(p, "material", prop.material, error, where) ||
                !boolean(p, "active", prop.active, error, where) ||
                !number(p, "count", prop.count, error, where) ||
                !number(p, "spacing", prop.spacing, error, where) ||
                !number(p, "lift", prop.lift, error, where)) {
                if (error.empty()) error = where + ": expected an object";
                return false;
            }
            if (prop.id.empty() || !ids.insert(prop.id).second) {
                error = where + ": needs an 'id' of its own";
                return false;
            }
            if (prop.name.empty()) prop.name = prop.id;
            if (prop.count < 1) {
                error = where + ": 'count' is at least 1";
                return false;
            }
            out.push_back(prop);
        }
        return true;
    };
    if (j.contains("obstacles") && !readObstacles(j["obstacles"], "obstacles", b.obstacles)) return std::nullopt;
    if (j.contains("props") && !readProps(j["props"], "props", b.props)) return std::nullopt;

    if (j.contains("difficulties")) {
        const json& d = j["difficulties"];
        if (!d.is_object() || !onlyKeys(d, {"easy", "normal", "hard"}, error, "difficulties")) {
            if (error.empty()) error = "difficulties: expected {\"easy\": {...}, \"normal\": {...}, \"hard\": {...}}";
            return std::nullopt;
        }
        b.hasDifficulties = true;
        const char* names[3] = {"easy", "normal", "hard"};
        for (int k = 0; k < 3; ++k) {
            const std::string where = std::string("difficulties.") + names[k];
            if (!d.contains(names[k])) {
                error = where + ": every difficulty needs its \"percent\"";
                return std::nullopt;
            }
            const json& one = d[names[k]];
            Difficulty& out = b.difficulties[std::size_t(k)];
            if (!one.is_object() ||
                !onlyKeys(one, {"percent", "markerTurnBeats", "markerTurnTimes", "obstacles", "props"}, error,
                          where) ||
                !number(one, "percent", out.percent, error, where))
                return std::nullopt;
            if (!one.contains("percent") || out.percent < 10 || out.percent > 300) {
                error = where + ": 'percent' is the speed in percent, 10 to 300";
                return std::nullopt;
            }
            if (!r.times(one, "markerTurn", out.markerTurns)) {
                error = where + "." + error;
                return std::nullopt;
            }
            std::sort(out.markerTurns.begin(), out.markerTurns.end());
            for (double t : out.markerTurns)
                if (std::find(b.turnTimes.begin(), b.turnTimes.end(), t) == b.turnTimes.end()) {
                    error = where + ": its turn at " + std::to_string(t) +
                            " s is no tap of the level; a difficulty only takes taps over";
                    return std::nullopt;
                }
            if (one.contains("obstacles") && !readObstacles(one["obstacles"], where + ".obstacles", out.obstacles))
                return std::nullopt;
            if (one.contains("props") && !readProps(one["props"], where + ".props", out.props)) return std::nullopt;
        }
    }

    if (j.contains("scenery")) {
        const json& list = j["scenery"];
        if (!list.is_array()) {
            error = "scenery: expected a list";
            return std::nullopt;
        }
        static const std::set<std::string> shapes = {"pillar", "tree", "tower", "orb", "crystal", "block"};
        for (std::size_t i = 0; i < list.size(); ++i) {
            const json& e = list[i];
            const std::string where = "scenery[" + std::to_string(i) + "]";
            Scenery sc;
            if (!e.is_object() ||
                !onlyKeys(e,
                          {"variant", "shape", "spacing", "height", "distance", "width", "lift", "material",
                           "accent"},
                          error, where) ||
                !string(e, "variant", sc.variant, error, where) || !string(e, "shape", sc.shape, error, where) ||
                !number(e, "spacing", sc.spacing, error, where) || !numbers(e, "height", sc.height, error, where) ||
                !numbers(e, "distance", sc.distance, error, where) || !number(e, "width", sc.width, error, where) ||
                !number(e, "lift", sc.lift, error, where) || !string(e, "material", sc.material, error, where) ||
                !string(e, "accent", sc.accent, error, where)) {
                if (error.empty()) error = where + ": expected an object";
                return std::nullopt;
            }
            if (sc.variant != "high" && sc.variant != "low") {
                error = where + ": 'variant' is high or low";
                return std::nullopt;
            }
            if (!shapes.count(sc.shape)) {
                error = where + ": 'shape' is one of pillar, tree, tower, orb, crystal, block";
                return std::nullopt;
            }
            if (sc.spacing < 1 || sc.width <= 0 || sc.height[0] <= 0 || sc.height[1] < sc.height[0] ||
                sc.distance[0] < 0 || sc.distance[1] < sc.distance[0]) {
                error = where + ": 'spacing' is at least 1 and each [min, max] range runs upward";
                return std::nullopt;
            }
            b.scenery.push_back(sc);
        }
    }

    if (j.contains("objects")) {
        const json& list = j["objects"];
        if (!list.is_array()) {
            error = "objects: expected a list of scene objects";
            return std::nullopt;
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            const json& o = list[i];
            const std::string where = "objects[" + std::to_string(i) + "]";
            if (!o.is_object() || !o.contains("id") || !o["id"].is_string()) {
                error = where + ": a scene object with an \"id\"";
                return std::nullopt;
            }
            Extra x;
            x.placed = o.contains("time") || o.contains("beat");
            if (x.placed && (!r.time(o, where, x.time) || !string(o, "side", x.side, error, where) ||
                             !side(x.side, error, where) || !number(o, "gap", x.gap, error, where) ||
                             !number(o, "lift", x.lift, error, where) ||
                             !number(o, "radius", x.radius, error, where)))
                return std::nullopt;
            if (!ids.insert(o["id"].get<std::string>()).second) {
                error = where + ": needs an 'id' of its own";
                return std::nullopt;
            }
            for (auto& [k, v] : o.items())
                if (k != "time" && k != "beat" && k != "side" && k != "gap" && k != "lift" && k != "radius")
                    x.object[k] = v;
            b.extras.push_back(std::move(x));
        }
    }

    static const std::set<std::string> kinds = {"cameraTransition", "fog",      "activate", "jump",
                                                "lineHide",         "teleport", "animate"};
    if (const json* markers = list("markers")) {
        for (std::size_t i = 0; i < markers->size(); ++i) {
            const json& m = (*markers)[i];
            const std::string where = "markers[" + std::to_string(i) + "]";
            Marker marker;
            if (!m.is_object() || !string(m, "kind", marker.kind, error, where)) return std::nullopt;
            if (!kinds.count(marker.kind)) {
                error =
                    where +
                    ": 'kind' is one of cameraTransition, fog, activate, jump, lineHide, teleport, animate";
                return std::nullopt;
            }
            if (!r.time(m, where, marker.time)) return std::nullopt;
            for (auto& [k, v] : m.items())
                if (k != "kind" && k != "time" && k != "beat") marker.fields[k] = v;
            b.markers.push_back(std::move(marker));
        }
    } else if (!error.empty()) {
        return std::nullopt;
    }

    if (!j.contains("finish") || !j["finish"].is_object()) {
        error = "beat list: 'finish' {\"time\" or \"beat\", ...} is required";
        return std::nullopt;
    }
    {
        const json& f = j["finish"];
        const std::string where = "finish";
        if (!onlyKeys(f, {"time", "beat", "takeDiagonalTurn", "stopCam", "finishDelay"}, error, where) ||
            !r.time(f, where, b.finish.time) ||
            !boolean(f, "takeDiagonalTurn", b.finish.takeDiagonalTurn, error, where) ||
            !boolean(f, "stopCam", b.finish.stopCam, error, where) ||
            !number(f, "finishDelay", b.finish.finishDelay, error, where))
            return std::nullopt;
    }

    if (j.contains("camera")) {
        const json& c = j["camera"];
        const std::string where = "camera";
        if (!c.is_object() ||
            !onlyKeys(c, {"mode", "offset", "rotation", "smooth", "fieldOfView"}, error, where) ||
            !string(c, "mode", b.camera.mode, error, where) ||
            !numbers(c, "offset", b.camera.offset, error, where) ||
            !numbers(c, "rotation", b.camera.rotation, error, where) ||
            !number(c, "smooth", b.camera.smooth, error, where) ||
            !number(c, "fieldOfView", b.camera.fieldOfView, error, where))
            return std::nullopt;
        if (b.camera.mode != "follow" && b.camera.mode != "animation") {
            error = "camera: 'mode' is follow or animation";
            return std::nullopt;
        }
    }
    if (j.contains("fog")) {
        const json& f = j["fog"];
        const std::string where = "fog";
        if (!f.is_object() || !onlyKeys(f, {"on", "color", "start", "end"}, error, where) ||
            !boolean(f, "on", b.fog.on, error, where) || !numbers(f, "color", b.fog.color, error, where) ||
            !number(f, "start", b.fog.start, error, where) || !number(f, "end", b.fog.end, error, where))
            return std::nullopt;
    }
    if (j.contains("materials")) {
        if (!j["materials"].is_object()) {
            error = "materials: expected {role: asset path}";
            return std::nullopt;
        }
        for (auto& [role, path] : j["materials"].items()) {
            if (!path.is_string()) {
                error = "materials: '" + role + "' must be an asset path";
                return std::nullopt;
            }
            b.materials[role] = path.get<std::string>();
        }
    }
    return b;
}
