/*
 * Loads a material by laying the file's values over the default colours, so {} gives plain white
 * with black emission. load() reads the document and hands it to fromJson(), which walks the keys.
 * One unknown key or refused value turns the whole material down, with a message naming the file
 * and the field.
 */
#include "engine/data/Material.h"

#include "engine/core/FieldCodec.h"
#include "engine/data/JsonFile.h"

namespace engine {

std::shared_ptr<Material> Material::fromJson(const nlohmann::json& j, const std::string& label,
                                             std::string& error) {
    if (!j.is_object()) {
        error = label + ": a material is an object {\"color\": [r, g, b, a], \"emission\": ...}";
        return nullptr;
    }
    auto m = std::make_shared<Material>();
    for (auto& [key, value] : j.items()) {
        PlainContext ctx;
        bool ok = true;
        if (key == "color") {
            ok = FieldCodec<Color>::fromJson(m->color, value, ctx);
        } else if (key == "emission") {
            // A level of 0.5 becomes {0.5, 0.5, 0.5, 1}: the alpha is 1 whatever the level.
            if (value.is_number()) {
                float g = value.get<float>();
                m->emission = {g, g, g, 1};
            } else {
                ok = FieldCodec<Color>::fromJson(m->emission, value, ctx);
            }
        } else {
            error = label + ": field '" + key + "': unknown field; a material has \"color\" and \"emission\"";
            return nullptr;
        }
        if (!ok) {
            error = label + ": field '" + key + "': " + ctx.error();
            return nullptr;
        }
    }
    return m;
}

std::shared_ptr<Asset> Material::load(const std::filesystem::path& file, const std::string& label,
                                      std::string& error) {
    nlohmann::json j;
    if (!JsonFile::read(file, label, j, error)) return nullptr;
    std::shared_ptr<Material> m;
    // m lives outside the lambda because guard() reports only success; it stays null when
    // fromJson() refuses.
    JsonFile::guard(label, error, [&] { return (m = fromJson(j, label, error)) != nullptr; });
    return m;
}

}  // namespace engine
