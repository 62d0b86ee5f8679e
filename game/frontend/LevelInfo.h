#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Asset.h"
#include "engine/math/Color.h"

// A level's theme colours, a content file so the menu and the level share one set:
// content/levelinfo/<SceneName>.json = {"backColor": [r, g, b, a], "tabColor": [...],
// "iconColor": [...]}. Scenes point at it with {"asset": "levelinfo/Game4"}.
class LevelInfo : public engine::Asset {
public:
    static constexpr const char* kAssetKind = "levelinfo";

    engine::Color backColor;
    engine::Color tabColor;
    engine::Color iconColor;

    // Refuses unknown fields, missing colours and wrong kinds with one message naming the file
    // and the field.
    static std::shared_ptr<LevelInfo> fromJson(const nlohmann::json& j, const std::string& label,
                                               std::string& error);
    static std::shared_ptr<engine::Asset> load(const std::filesystem::path& file, const std::string& label,
                                               std::string& error);
};
