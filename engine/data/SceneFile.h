#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/SceneData.h"

namespace engine {

class SceneObject;

// Scene and template files. A load is two halves:
//   parse  file read, JSON, shape checks against the type registry, the templates it copies.
//          Touches no scene object, so it may run on a worker thread.
//   build  main thread: every object made quiet (no hooks), placed and filled in. The caller
//          runs the hooks (World::finishConstruction per root) once it decides to keep them.
// Either half refuses the file whole with one message "<file>: object '<id>', field '<f>': why".
class SceneFile {
public:
    enum class Kind { Scene, Template };
    using Progress = std::function<void(float)>;  // 0..1 of the parse

    // `contentPath` is relative to the asset cache's content root ("scenes/Game4.json").
    static std::shared_ptr<const SceneData> parse(std::string_view contentPath, std::string& error,
                                                  const Progress& progress = {});
    static std::shared_ptr<const SceneData> parseFile(const std::filesystem::path& file,
                                                      const std::string& label, Kind kind, std::string& error,
                                                      const Progress& progress = {});
    static std::shared_ptr<const SceneData> parseText(std::string_view text, const std::string& label,
                                                      Kind kind, std::string& error,
                                                      const Progress& progress = {});
    static std::shared_ptr<const SceneData> parseJson(nlohmann::json j, const std::string& label, Kind kind,
                                                      std::string& error, const Progress& progress = {});

    // Main thread. Fills `roots` with the objects that have no parent, in file order. On a refusal
    // whatever was made is destroyed again before returning, and no hook has run.
    static bool build(const SceneData& data, std::vector<SceneObject*>& roots, std::string& error);

    // The "name" of a scene file without building the whole document; empty when it has none.
    static std::optional<std::string> peekName(const std::filesystem::path& file);
};

}  // namespace engine
