#pragma once

#include <string>
#include <string_view>

namespace engine {

class SceneObject;
class Component;

// "/Root/Child#Component.member", "#Component.member", "/Root/Child" or "Class.member".
struct SimPath {
    std::string objectPath;  // empty: first component of the type in the loaded scenes
    std::string component;   // "Transform", "SceneObject" or a registered type; empty for statics
    std::string member;
    std::string staticName;  // "Class.member" when the path names a static

    static bool parse(std::string_view text, SimPath& out, std::string& error);
};

}  // namespace engine
