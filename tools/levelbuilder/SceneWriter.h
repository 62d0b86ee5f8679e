#pragma once

#include <nlohmann/json.hpp>
#include <string>

// Scene files as the builder writes them: the header fields first, then one object a line, so
// a change to the beat list shows up in a review as a few changed lines.
class SceneWriter {
public:
    static std::string write(const nlohmann::ordered_json& scene);
};
