/*
 * Turns a run into one line of JSON and back, and ranks two runs. Both directions go through body:
 * toText hashes its dump and stores the hash as "check", while fromText fills a Replay from the
 * parsed fields, dumps that again and compares hashes. Parsing therefore has to restore each value
 * exactly as it was written.
 */
#include "game/replay/Replay.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <tuple>

namespace {

// The ordered type keeps the fields in this order, so equal runs dump to equal bytes. Renaming,
// adding or moving a field changes the hash and makes files already saved fail their check.
nlohmann::ordered_json body(const Replay& r) {
    return {{"format", Replay::kFormat},
            {"game", r.game},
            {"scene", r.scene},
            {"levelKey", r.levelKey},
            {"difficulty", r.difficulty},
            {"sceneHash", r.sceneHash},
            {"sync", r.sync},
            {"taps", r.taps},
            {"path", r.path},
            {"percentage", r.percentage},
            {"stars", r.stars},
            {"crowns", r.crowns},
            {"gems", r.gems}};
}

// Leaves `out` alone and returns false when the field is absent or of another kind. An integer
// field takes 3 but not 3.0.
template <class T>
bool take(const nlohmann::json& j, const char* name, T& out) {
    if (!j.contains(name)) return false;
    const nlohmann::json& v = j[name];
    if constexpr (std::is_same_v<T, std::string>) {
        if (!v.is_string()) return false;
    } else if constexpr (std::is_integral_v<T>) {
        if (!v.is_number_integer()) return false;
    } else {
        if (!v.is_number() || !std::isfinite(v.get<double>())) return false;
    }
    out = v.get<T>();
    return true;
}

}  // namespace

std::string Replay::hashOf(const std::string& bytes) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    // Sixteen digits and the closing zero; small values are padded with leading zeros.
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

std::string Replay::toText() const {
    nlohmann::ordered_json j = body(*this);
    // The hash covers the body without "check", which is also all that fromText can rebuild.
    j["check"] = hashOf(body(*this).dump());
    return j.dump() + "\n";
}

bool Replay::fromText(const std::string& text, Replay& out, std::string& error) {
    // The last argument turns exceptions off, so broken text comes back as a discarded value.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "it is not a whole replay (cut short or not one at all)";
        return false;
    }
    int format = 0;
    if (!take(j, "format", format) || format != kFormat) {
        error = "it is a replay of another format";
        return false;
    }
    Replay r;
    std::string check;
    bool ok = take(j, "game", r.game) && take(j, "scene", r.scene) && take(j, "levelKey", r.levelKey) &&
              take(j, "difficulty", r.difficulty) && take(j, "sceneHash", r.sceneHash) &&
              take(j, "sync", r.sync) && take(j, "percentage", r.percentage) && take(j, "stars", r.stars) &&
              take(j, "crowns", r.crowns) && take(j, "gems", r.gems) && take(j, "check", check) &&
              j.contains("taps") && j["taps"].is_array();
    if (ok) {
        for (const auto& t : j["taps"]) {
            // Equal neighbours pass, a step back does not: 1.0, 1.5, 1.5 is accepted and 1.5, 1.2
            // is refused.
            if (!t.is_number() || !std::isfinite(t.get<double>()) ||
                (!r.taps.empty() && t.get<double>() < r.taps.back())) {
                ok = false;
                break;
            }
            r.taps.push_back(t.get<double>());
        }
    }
    // A file without a path gets past this step, but the check below then hashes an empty list in
    // its place.
    if (ok && j.contains("path")) {
        ok = j["path"].is_array();
        for (const auto& p : ok ? j["path"] : nlohmann::json::array()) {
            if (!p.is_array() || p.size() != 4) {
                ok = false;
                break;
            }
            std::array<double, 4> s{};
            // Once a value fails, `ok` stays false and this loop is skipped for the remaining
            // points.
            for (std::size_t i = 0; i < 4 && ok; ++i) {
                ok = p[i].is_number() && std::isfinite(p[i].get<double>());
                if (ok) s[i] = p[i].get<double>();
            }
            if (ok) r.path.push_back(s);
        }
    }
    if (!ok) {
        error = "a field is missing or of the wrong kind";
        return false;
    }
    // Only the known fields are hashed: a changed star count is caught, while different spacing or
    // an extra field makes no difference.
    if (hashOf(body(r).dump()) != check) {
        error = "its content does not match its check (edited or damaged)";
        return false;
    }
    out = r;
    return true;
}

bool Replay::betterThan(const Replay& other) const {
    // Compared left to right, the first difference deciding: 80 percent with 1 star beats 79 with
    // 3. Crowns settle what is left, and a full tie is not better.
    return std::tie(percentage, stars, gems, crowns) >
           std::tie(other.percentage, other.stars, other.gems, other.crowns);
}
