#pragma once

#include <filesystem>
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

    // The real path of `normalized` (a result of normalize) under `root`, links followed. A link
    // that lands outside the real content folder is refused like a `..` that climbs out. A file
    // that does not exist passes, for the caller to report as missing.
    // The root's own real path is found once and remembered; only the parts below it are
    // looked at on each call.
    static bool resolve(const std::filesystem::path& root, const std::string& normalized,
                        std::filesystem::path& out, std::string& error);
    // Forgets the remembered real paths of content folders (a new folder was set).
    static void forgetRoots();

    // "scenes/Game4.json" -> "Game4".
    static std::string stem(std::string_view path);
    // "scenes/Game4.json" -> ".json"; empty when the last segment has none.
    static std::string extension(std::string_view path);
};

}  // namespace engine
