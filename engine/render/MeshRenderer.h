#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/data/Material.h"
#include "engine/render/MeshId.h"

namespace engine {

template <class T>
class TypeBuilder;

// Meshes go by name in files ("Cube", "Gem"); an unknown name refuses the file.
template <>
struct FieldCodec<MeshId> {
    static constexpr const char* kind = "mesh name";
    static nlohmann::json toJson(MeshId m) { return std::string(meshName(m)); }
    static bool fromJson(MeshId& m, const nlohmann::json& j, LoadContext& ctx) {
        auto found = j.is_string() ? meshFromName(j.get<std::string>()) : std::nullopt;
        if (!found) return ctx.fail("expected a mesh name (Cube, Gem, Crown, Cylinder, Cone, Sphere, Quad)");
        m = *found;
        return true;
    }
};

// Draws one of the built-in meshes with a material. `material()` gives this renderer its own
// copy on first use (so a colour change touches only it); `sharedMaterial()` is the one in the
// file, shared with every renderer that names it.
class MeshRenderer : public Behaviour {
public:
    static void describe(TypeBuilder<MeshRenderer>& t);
    bool wantsFrameCalls() const override { return false; }

    MeshId mesh = MeshId::Cube;
    bool castShadows = true;

    std::shared_ptr<Material> sharedMaterial() const { return shared_; }
    void setSharedMaterial(std::shared_ptr<Material> m);
    Material& material();
    void setMaterial(std::shared_ptr<Material> m);
    // What the renderer draws with: the own copy if one was made, else the shared one.
    const Material* drawMaterial() const;

private:
    std::shared_ptr<Material> shared_;
    std::shared_ptr<Material> own_;
};

}  // namespace engine
