#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace engine {
template <class T>
class TypeBuilder;
class Template;
}  // namespace engine

// The cube's current skin. Every line segment is a stretched copy of `body`, a unit cube with a
// box collider and a mesh renderer.
class skins : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<skins>& t);

    std::shared_ptr<engine::Template> body;
    std::string name;                          // the skin's name
    std::shared_ptr<engine::Template> effect;  // turn effect of the older line controller
};
