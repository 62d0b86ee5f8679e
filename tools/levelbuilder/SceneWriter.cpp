/*
 * Serialises a scene as JSON text with one line per top-level field and, within the "objects"
 * array, one line per object, its keys reordered for reading.
 */
#include "tools/levelbuilder/SceneWriter.h"

#include <array>

namespace {

// The order people read an object in; fields not listed keep theirs, after these.
constexpr std::array kKeyOrder = {"id",       "name",     "template", "tag",  "layer", "active",    "parent",
                                  "position", "rotation", "scale",    "rect", "set",   "components"};

nlohmann::ordered_json tidy(const nlohmann::ordered_json& o) {
    if (!o.is_object()) return o;
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const char* k : kKeyOrder)
        if (o.contains(k)) out[k] = o[k];
    // ordered_json keeps insertion order, so the remaining keys land after the listed ones in
    // their original sequence.
    for (auto& [k, v] : o.items())
        if (!out.contains(k)) out[k] = v;
    return out;
}

}  // namespace

std::string SceneWriter::write(const nlohmann::ordered_json& scene) {
    std::string out = "{\n";
    bool first = true;
    for (auto& [key, value] : scene.items()) {
        if (!first) out += ",\n";
        first = false;
        // Dumping the key as a JSON string supplies its quotes and escapes.
        out += "  " + nlohmann::ordered_json(key).dump() + ": ";
        if (key != "objects" || !value.is_array()) {
            out += value.dump();
            continue;
        }
        out += "[\n";
        for (std::size_t i = 0; i < value.size(); ++i) {
            out += "    " + tidy(value[i]).dump();
            // JSON forbids a trailing comma: of three objects, the first two get one.
            out += i + 1 < value.size() ? ",\n" : "\n";
        }
        out += "  ]";
    }
    out += "\n}\n";
    return out;
}
