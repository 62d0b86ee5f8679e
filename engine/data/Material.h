#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Asset.h"
#include "engine/math/Color.h"

namespace engine {

// A surface look shared by everything drawn with it: content/materials/<name>.json,
// {"color": [r, g, b, a], "emission": [r, g, b, a]}. The renderer batches by material, so
// objects that should draw together point at the same one.
class Material : public Asset {
public:
    static constexpr const char* kAssetKind = "material";

    Color color = Color::white();
    // Light the surface gives off itself; a single number is a grey level.
    Color emission = Color::black();

    // The asset cache's loader for "material". `label` names the file in messages.
    static std::shared_ptr<Material> fromJson(const nlohmann::json& j, const std::string& label,
                                              std::string& error);
    static std::shared_ptr<Asset> load(const std::filesystem::path& file, const std::string& label,
                                       std::string& error);
};

}  // namespace engine
