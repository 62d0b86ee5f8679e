/*
 * Converts between mesh ids and names through one table; an out-of-range id becomes "Cube", an
 * unknown name nullopt.
 */
#include "engine/render/MeshId.h"

#include <array>

namespace engine {

namespace {
// Indexed by MeshId value, so the order must match the enum.
constexpr std::array<std::string_view, static_cast<std::size_t>(MeshId::Count)> kNames = {
    "Cube", "Gem", "Crown", "Cylinder", "Cone", "Sphere", "Quad"};
}

std::string_view meshName(MeshId mesh) {
    auto i = static_cast<std::size_t>(mesh);
    return i < kNames.size() ? kNames[i] : std::string_view("Cube");
}

std::optional<MeshId> meshFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<MeshId>(i);
    return std::nullopt;
}

}  // namespace engine
