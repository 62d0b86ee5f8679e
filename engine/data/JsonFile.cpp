#include "engine/data/JsonFile.h"

#include <fstream>

namespace engine {

bool JsonFile::read(const std::filesystem::path& file, const std::string& label, nlohmann::json& out,
                    std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = label + ": file not found";
        return false;
    }
    std::string text;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size > 0) {
        text.resize(std::size_t(size));
        in.read(text.data(), size);
    }
    if (in.bad() || (size > 0 && in.gcount() != size)) {
        error = label + ": cannot be read";
        return false;
    }
    return parse(text, label, out, error);
}

bool JsonFile::parse(std::string_view text, const std::string& label, nlohmann::json& out,
                     std::string& error) {
    // The library reports where the syntax broke only through its exception; keep it inside here.
    try {
        out = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        std::string what = e.what();
        // "[json.exception.parse_error.101] parse error at line 3, column 5: ..." -> from "at line".
        auto at = what.find("at line");
        error = label + ": not valid JSON" + (at == std::string::npos ? "" : " " + what.substr(at));
        return false;
    }
    return true;
}

}  // namespace engine
