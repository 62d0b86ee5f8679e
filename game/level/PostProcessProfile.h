#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Asset.h"

// A post-processing profile: content/profiles/<name>.json, {"bloom": false}. One instance is
// shared by every scene that names it, so a switch made in one scene holds in the next load.
// Switching bloom also reaches the main camera's post-processing layer, which is what draws it.
class PostProcessProfile : public engine::Asset {
public:
    static constexpr const char* kAssetKind = "profile";

    bool bloom = false;

    void setBloom(bool on);

    // Null with one message naming the file and field for anything but {"bloom": bool}.
    static std::shared_ptr<PostProcessProfile> fromJson(const nlohmann::json& j, const std::string& label,
                                                        std::string& error);
    static std::shared_ptr<engine::Asset> load(const std::filesystem::path& file, const std::string& label,
                                               std::string& error);
};
