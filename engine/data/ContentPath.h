#pragma once

#include <string>
#include <string_view>

namespace engine {

// Paths in data files are relative to content/ and must stay inside it: a scene that can read
// /etc/passwd or ../../save.db is a broken scene, whatever it meant to do.
class ContentPath {
public:
    // "effects/./Landing" -> "effects/Landing", "a/../b" -> "b". Refuses empty and absolute paths,
    // backslashes and `..` that climbs out of content/; `error` then says which.
    static bool normalize(std::string_view path, std::string& out, std::string& error);

    // "scenes/Game4.json" -> "Game4".
    static std::string stem(std::string_view path);
    // "scenes/Game4.json" -> ".json"; empty when the last segment has none.
    static std::string extension(std::string_view path);
};

}  // namespace engine
