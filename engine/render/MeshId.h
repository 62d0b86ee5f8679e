#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

// The procedural meshes the renderer builds at start. Every one fits the unit cube centred on
// the origin, so a transform's scale is the object's size.
enum class MeshId : std::uint8_t { Cube, Gem, Crown, Cylinder, Cone, Sphere, Quad, Count };

// "Cube", "Gem", ... as scene files write them.
std::string_view meshName(MeshId mesh);
std::optional<MeshId> meshFromName(std::string_view name);

}  // namespace engine
