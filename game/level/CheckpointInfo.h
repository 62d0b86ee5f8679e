#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Asset.h"
#include "engine/data/Material.h"

// What a revived run looks like from one crown on: a content file, not a scene object, so
// several levels can share one. content/checkpoints/<name>.json:
//   {"checkpointLineMat": {"asset": "materials/Line2"}, "checkpointBloomEnable": true,
//    "PPProfile": "profiles/Garden"}
// Scenes point at it with {"asset": "checkpoints/<name>"}.
class CheckpointInfo : public engine::Asset {
public:
    static constexpr const char* kAssetKind = "checkpoint";

    // The cube's material on revival; every segment laid after it takes this colour.
    std::shared_ptr<engine::Material> checkpointLineMat;
    // Read by the older line controller only.
    bool checkpointBloomEnable = false;
    // Content path of the post-processing profile whose bloom the older controller switches.
    std::string PPProfile;

    // Refuses unknown fields and wrong kinds with one message naming the file and the field.
    static std::shared_ptr<CheckpointInfo> fromJson(const nlohmann::json& j, const std::string& label,
                                                    std::string& error);
    // The asset cache's loader for "checkpoint".
    static std::shared_ptr<engine::Asset> load(const std::filesystem::path& file, const std::string& label,
                                               std::string& error);
};
