#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/FieldCodec.h"
#include "engine/core/Ref.h"

namespace engine {
class SceneObject;
}

// The scene objects that belong to one difficulty of a level. Plain data kept by the difficulty
// controller, written in scene files as {"diffObjs": [{"ref": id}, ...]}.
class DifficultyObjects {
public:
    std::vector<engine::Ref<engine::SceneObject>> diffObjs;  // may be empty

    void EnableObjects();
    void DisableObjects();
};

namespace engine {
template <>
struct FieldCodec<DifficultyObjects> {
    static constexpr const char* kind = "object";
    static nlohmann::json toJson(const DifficultyObjects& d) {
        return {{"diffObjs", FieldCodec<std::vector<Ref<SceneObject>>>::toJson(d.diffObjs)}};
    }
    static bool fromJson(DifficultyObjects& d, const nlohmann::json& j, LoadContext& ctx) {
        if (j.is_null()) {
            d.diffObjs.clear();
            return true;
        }
        if (!j.is_object()) return ctx.fail("expected {\"diffObjs\": [refs]}");
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "diffObjs")
                return ctx.fail("unknown key '" + it.key() + "'; expected \"diffObjs\"");
        if (!j.contains("diffObjs") || j["diffObjs"].is_null()) {
            d.diffObjs.clear();
            return true;
        }
        return FieldCodec<std::vector<Ref<SceneObject>>>::fromJson(d.diffObjs, j["diffObjs"], ctx);
    }
};
}  // namespace engine
