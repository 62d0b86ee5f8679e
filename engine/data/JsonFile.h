#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

// Reads a whole data file into JSON. Errors start with `label` (the content-relative name) so
// they read the same as every other data error.
class JsonFile {
public:
    static bool read(const std::filesystem::path& file, const std::string& label, nlohmann::json& out,
                     std::string& error);
    static bool parse(std::string_view text, const std::string& label, nlohmann::json& out,
                      std::string& error);
};

}  // namespace engine
