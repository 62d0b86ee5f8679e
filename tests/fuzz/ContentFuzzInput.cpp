/*
 * Runs one block of bytes through the scene, template or material reader and returns the reason
 * for refusal, or an empty string on success. The first byte modulo 3 picks the reader, and
 * inputFor() writes that same byte in front of a file's text, so the numbering in the two
 * functions must stay in step.
 */
#include "fuzz/ContentFuzzInput.h"

#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/data/JsonFile.h"
#include "engine/data/Material.h"
#include "engine/data/SceneFile.h"

namespace fuzz {

std::string readContent(const std::uint8_t* data, std::size_t size) {
    // Must come first: with no bytes there is no data[0], and size - 1 would wrap to a huge
    // length.
    if (size == 0) return "empty";
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string error;
    switch (data[0] % 3) {
        case 0:
            if (!engine::SceneFile::parseText(text, "scenes/Fuzz.json", engine::SceneFile::Kind::Scene,
                                              error))
                return error.empty() ? "refused without a message" : error;
            return {};
        case 1:
            if (!engine::SceneFile::parseText(text, "templates/Fuzz.json", engine::SceneFile::Kind::Template,
                                              error))
                return error.empty() ? "refused without a message" : error;
            return {};
        default: {
            nlohmann::json j;
            if (!engine::JsonFile::parse(text, "materials/Fuzz.json", j, error)) return error;
            std::shared_ptr<engine::Material> m;
            engine::JsonFile::guard("materials/Fuzz.json", error, [&] {
                return (m = engine::Material::fromJson(j, "materials/Fuzz.json", error)) != nullptr;
            });
            return m ? std::string() : (error.empty() ? "refused without a message" : error);
        }
    }
}

std::string inputFor(const std::string& path, const std::string& text) {
    char kind = 0;
    // rfind from position 0 is a prefix test, and a path matching neither prefix stays a scene.
    if (path.rfind("templates/", 0) == 0) kind = 1;
    if (path.rfind("materials/", 0) == 0) kind = 2;
    return std::string(1, kind) + text;
}

}  // namespace fuzz
