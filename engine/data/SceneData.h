#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class Template;
class TypeInfo;

// A scene or template file after parsing and shape checks, before anything is built: the part
// of a load that may run off the main thread. Immutable once made; templates share theirs
// between every copy.
struct SceneData {
    struct ComponentDesc {
        const TypeInfo* type = nullptr;
        bool enabled = true;
        nlohmann::json fields;  // field name -> value, every name known to `type`
    };
    struct RectDesc {
        std::optional<Vector2> anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    };
    // "childId#Type.field": value on a template copy.
    struct Override {
        std::string key;
        int target = -1;  // index into the template's objects
        std::string type;
        std::string field;
        nlohmann::json value;
    };
    struct ObjectDesc {
        std::string id;
        std::string name;
        bool hasName = false;
        std::optional<std::string> tag;
        std::optional<int> layer;
        std::optional<bool> active;
        int parent = -1;                                   // index into objects
        std::optional<Vector3> position, rotation, scale;  // rotation as Euler degrees
        std::optional<RectDesc> rect;
        bool isRect = false;  // gets a RectTransform (its own rect, or its template's root has one)
        std::vector<ComponentDesc> components;
        std::shared_ptr<const Template> copyOf;
        std::vector<Override> overrides;
    };

    std::string file;       // content-relative, as messages name it
    std::string name;       // the scene's name: "name" in the file, else the file's stem
    nlohmann::json render;  // the "render" block as written, null when absent
    std::vector<ObjectDesc> objects;
    // Looked up by the views a file's values give, without a copy.
    struct IdHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, int, IdHash, std::equal_to<>> ids;  // id -> index into objects
    int root = -1;                                                      // a template's one root object
};

}  // namespace engine
