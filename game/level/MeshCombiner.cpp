/*
 * Gathers the mesh renderers at and below this object and appends their geometry to one new mesh,
 * moved into world space. The result and the number of renderers are stored together at the end.
 * Nothing is updated afterwards, so objects that move later need another call.
 */
#include "game/level/MeshCombiner.h"

#include <cstdint>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ProceduralMesh.h"

TONVIA_COMPONENT(MeshCombiner);

void MeshCombiner::describe(engine::TypeBuilder<MeshCombiner>& t) {
    t.property("combinedCount", &MeshCombiner::combinedCount, nullptr)
        .op("CombineMeshes", &MeshCombiner::CombineMeshes);
}

void MeshCombiner::CombineMeshes() {
    const auto renderers = sceneObject().getComponentsInChildren<engine::MeshRenderer>();
    auto mesh = std::make_shared<engine::MeshData>();
    for (engine::MeshRenderer* r : renderers) {
        const engine::MeshData& part = engine::ProceduralMesh::cached(r->mesh);
        const engine::Matrix4x4 toWorld = r->transform().localToWorldMatrix();
        // Indices of a part count from its own first vertex, so they are shifted by what is
        // already stored: after a part of 24 vertices, index 0 becomes 24.
        const auto base = static_cast<std::uint32_t>(mesh->vertices.size());
        // Normals are brought back to unit length, since a scaled transform stretches them.
        for (const engine::MeshVertex& v : part.vertices)
            mesh->vertices.push_back(
                {toWorld.multiplyPoint(v.position), toWorld.multiplyVector(v.normal).normalized()});
        for (std::uint32_t i : part.indices) mesh->indices.push_back(base + i);
    }
    // A new mesh replaces the old one, so a holder of an earlier combination keeps it unchanged.
    combined_ = mesh;
    count_ = static_cast<int>(renderers.size());
    engine::Log::info(sceneObject().name() + "is combining " + std::to_string(count_) + " meshes");
}
