/*
 * Loads a bloom setting from a JSON asset and can switch it on the running camera. The asset cache
 * calls load, which reads the file and passes the parsed value to fromJson for checking. Loading
 * leaves the camera alone; only setBloom reaches its layer.
 */
#include "game/level/PostProcessProfile.h"

#include "engine/core/SceneObject.h"
#include "engine/core/StaticRegistry.h"
#include "engine/data/AssetCache.h"
#include "engine/data/JsonFile.h"
#include "engine/render/Camera.h"
#include "engine/render/PostProcessLayer.h"

namespace {

// Scenes name these assets; the kind is known once the layer's type list has run.
void registerAssetKind() {
    engine::AssetCache::instance().registerKind(PostProcessProfile::kAssetKind, &PostProcessProfile::load);
}

}  // namespace
TONVIA_STATICS(PostProcessProfile, registerAssetKind);

// The profile keeps the value even when there is no main camera or it has no layer.
void PostProcessProfile::setBloom(bool on) {
    bloom = on;
    if (engine::Camera* cam = engine::Camera::main())
        if (auto* layer = cam->sceneObject().getComponent<engine::PostProcessLayer>()) layer->bloom = on;
}

// Returns null with `error` set at the first bad field, so no half-read profile gets out. An empty
// object is valid and keeps the default bloom.
std::shared_ptr<PostProcessProfile> PostProcessProfile::fromJson(const nlohmann::json& j,
                                                                 const std::string& label,
                                                                 std::string& error) {
    if (!j.is_object()) {
        error = label + ": a profile is an object {\"bloom\": false}";
        return nullptr;
    }
    auto profile = std::make_shared<PostProcessProfile>();
    for (auto& [key, value] : j.items()) {
        if (key != "bloom") {
            error = label + ": field '" + key + "': unknown field; a profile has \"bloom\"";
            return nullptr;
        }
        // Checked first because get<bool>() throws on another type; a value of 1 is thus reported
        // through `error`.
        if (!value.is_boolean()) {
            error = label + ": field 'bloom': expected true or false";
            return nullptr;
        }
        profile->bloom = value.get<bool>();
    }
    return profile;
}

std::shared_ptr<engine::Asset> PostProcessProfile::load(const std::filesystem::path& file,
                                                        const std::string& label, std::string& error) {
    nlohmann::json j;
    if (!engine::JsonFile::read(file, label, j, error)) return nullptr;
    return fromJson(j, label, error);
}
