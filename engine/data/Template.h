#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/Asset.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/LoadContext.h"
#include "engine/data/SceneData.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class SceneObject;
class Transform;

// A scene subtree kept in a file (content/templates/<path>.json, the same object format as a
// scene with exactly one root) and copied by instantiate. Parsed once, shared by every copy.
class Template : public Asset {
public:
    static constexpr const char* kAssetKind = "template";

    explicit Template(std::shared_ptr<const SceneData> data) : data_(std::move(data)) {}

    const SceneData& data() const { return *data_; }
    const std::string& file() const { return data_->file; }
    const std::string& rootName() const { return data_->objects[data_->root].name; }

    // The asset cache's loader for "template".
    static std::shared_ptr<Asset> load(const std::filesystem::path& file, const std::string& label,
                                       std::string& error);

private:
    std::shared_ptr<const SceneData> data_;
};

// A copy of the template under `parent`, keeping the template root's local placement and scale.
// Its creation hooks and onEnable have run when this returns (if it is active in the hierarchy);
// start comes in the next start phase. It joins the active scene, or the parent's. Null, with
// the error logged, if the copy cannot be built.
SceneObject* instantiate(const Template& t, Transform* parent = nullptr);
// A copy placed in world space with no parent; it keeps the template's own scale.
SceneObject* instantiate(const Template& t, Vector3 position, Quaternion rotation);
SceneObject* instantiate(const std::shared_ptr<Template>& t, Transform* parent = nullptr);
SceneObject* instantiate(const std::shared_ptr<Template>& t, Vector3 position, Quaternion rotation);

// {"template": "effects/Landing"} in field values.
template <>
struct FieldCodec<std::shared_ptr<Template>> {
    static constexpr const char* kind = "template";
    static nlohmann::json toJson(const std::shared_ptr<Template>& t) {
        return t ? nlohmann::json{{"template", t->assetPath()}} : nlohmann::json(nullptr);
    }
    static bool fromJson(std::shared_ptr<Template>& t, const nlohmann::json& j, LoadContext& ctx) {
        if (j.is_null()) {
            t = nullptr;
            return true;
        }
        if (!j.is_object() || j.size() != 1 || !j.contains("template") || !j["template"].is_string())
            return ctx.fail("expected {\"template\": path}");
        auto found = ctx.resolveTemplate(j["template"].get<std::string>());
        // A context that resolves no templates says nothing; make sure the field is named.
        if (!found) return ctx.fail("template '" + j["template"].get<std::string>() + "' not found");
        t = std::move(found);
        return true;
    }
};

}  // namespace engine
