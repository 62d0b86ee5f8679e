/*
 * Reads the quality levels from JSON under strict checks and looks them up by index or name.
 * load() passes the file's text to parse(), which checks the outer shape and hands each level to
 * readLevel(). The first problem found is logged and ends the load without a value, so the caller
 * gets all four levels or none. defaults() sets its levels directly in code, without these checks.
 */
#include "engine/render/QualitySettings.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/data/JsonFile.h"
#include "engine/log/Log.h"

namespace engine {

namespace {

// A level's position here is its index: readLevel() requires entry i of the file to carry name i
// of this table.
constexpr std::array<std::string_view, QualitySettings::kLevelCount> kOrder = {"Low", "Medium", "High",
                                                                               "Ultra"};

// Returns false in every case, so that a check in readLevel() can log and give up in one
// statement.
bool fail(const std::string& source, const std::string& where, const std::string& why) {
    Log::error(source + ": " + where + ": " + why);
    return false;
}

bool readLevel(const nlohmann::json& j, const std::string& source, int index, QualityLevel& out) {
    std::string where = "levels[" + std::to_string(index) + "]";
    if (!j.is_object()) return fail(source, where, "expected an object");
    // Only fields present in the JSON are written; the others keep what `out` came in with, which
    // is QualityLevel's defaults apart from the name.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const auto& v = it.value();
        std::string field = where + "." + key;
        if (key == "name") {
            if (!v.is_string()) return fail(source, field, "expected a string");
            out.name = v.get<std::string>();
        } else if (key == "shadows" || key == "bloom" || key == "fxaa") {
            if (!v.is_boolean()) return fail(source, field, "expected true or false");
            (key == "shadows" ? out.shadows : key == "bloom" ? out.bloom : out.fxaa) = v.get<bool>();
        } else if (key == "shadowResolution") {
            // nlohmann::json stores 1024.0 as a float, so a whole number written that way is
            // refused too.
            if (!v.is_number_integer()) return fail(source, field, "expected an integer");
            // Read wide: a huge number must not wrap into the range.
            long long r = v.is_number_unsigned() && v.get<std::uint64_t>() > 8192 ? -1 : v.get<long long>();
            // Unsigned values above 8192 arrive as -1 and fail together with the negative ones, so
            // the cast to int below cannot overflow.
            if (r < 0 || r > 8192) return fail(source, field, "expected 0 to 8192");
            out.shadowResolution = static_cast<int>(r);
        } else if (key == "shadowDistance" || key == "bloomThreshold" || key == "bloomIntensity") {
            if (!v.is_number()) return fail(source, field, "expected a number");
            float f = v.get<float>();
            if (f < 0) return fail(source, field, "expected a number of at least 0");
            (key == "shadowDistance"   ? out.shadowDistance
             : key == "bloomThreshold" ? out.bloomThreshold
                                       : out.bloomIntensity) = f;
        } else {
            return fail(source, field, "unknown field");
        }
    }
    if (out.name != kOrder[static_cast<std::size_t>(index)])
        return fail(source, where + ".name",
                    "expected \"" + std::string(kOrder[static_cast<std::size_t>(index)]) +
                        "\" (levels go Low, Medium, High, Ultra)");
    // Checked after the loop because the two fields may come in either order. With shadows off a
    // resolution of 0 is accepted, as defaults() uses for Low and Medium.
    if (out.shadows && out.shadowResolution < 16)
        return fail(source, where + ".shadowResolution", "shadows need a resolution of at least 16");
    return true;
}

}  // namespace

QualitySettings QualitySettings::defaults() {
    QualitySettings q;
    QualityLevel low;
    low.name = "Low";
    low.shadowResolution = 0;
    low.shadowDistance = 0;
    // Medium differs from Low in name only, and Ultra likewise starts as a copy of High, so a
    // change to the first of a pair carries over to the second unless it is set again.
    QualityLevel medium = low;
    medium.name = "Medium";
    QualityLevel high;
    high.name = "High";
    high.shadows = true;
    high.shadowResolution = 1024;
    high.shadowDistance = 40;
    high.bloom = true;
    QualityLevel ultra = high;
    ultra.name = "Ultra";
    ultra.shadowResolution = 2048;
    ultra.shadowDistance = 60;
    ultra.fxaa = true;
    q.levels_ = {low, medium, high, ultra};
    return q;
}

std::optional<QualitySettings> QualitySettings::load(const std::string& path) {
    // Binary mode passes the bytes on without newline translation. The path also serves as the
    // source name in parse()'s messages.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::error(path + ": cannot be read");
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return parse(ss.str(), path);
}

std::optional<QualitySettings> QualitySettings::parse(std::string_view json, const std::string& source) {
    nlohmann::json doc;
    std::string error;
    if (!JsonFile::parse(json, source, doc, error)) {
        Log::error(error);
        return std::nullopt;
    }
    if (!doc.is_object()) {
        fail(source, "top level", "expected an object with \"levels\"");
        return std::nullopt;
    }
    // Unknown keys are refused rather than skipped, so a misspelt one shows up as an error.
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "levels") {
            fail(source, it.key(), "unknown field");
            return std::nullopt;
        }
    auto levels = doc.find("levels");
    if (levels == doc.end() || !levels->is_array()) {
        fail(source, "levels", "expected an array");
        return std::nullopt;
    }
    // readLevel() uses the position as an index into kOrder, so the count has to be settled before
    // the loop.
    if (levels->size() != kLevelCount) {
        fail(source, "levels", "expected exactly four levels: Low, Medium, High, Ultra");
        return std::nullopt;
    }
    QualitySettings q;
    for (int i = 0; i < kLevelCount; ++i) {
        QualityLevel level;
        // A new QualityLevel is called "Medium"; without clearing that, a second entry lacking a
        // name would pass the name check.
        level.name.clear();
        if (!readLevel((*levels)[static_cast<std::size_t>(i)], source, i, level)) return std::nullopt;
        q.levels_.push_back(level);
    }
    return q;
}

const QualityLevel& QualitySettings::level(int index) const {
    static const QualityLevel fallback;
    // A default-constructed object has no levels, and clamp needs an upper bound that is not below
    // 0. The fallback is static so that the reference outlives the call. With four levels, index 9
    // gives level 3 and -2 gives level 0.
    if (levels_.empty()) return fallback;
    return levels_[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(levels_.size()) - 1))];
}

// The match is exact and case-sensitive, so "low" gives -1.
int QualitySettings::indexOf(std::string_view name) const {
    for (std::size_t i = 0; i < levels_.size(); ++i)
        if (levels_[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace engine
