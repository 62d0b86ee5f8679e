#pragma once

#include <memory>

#include "engine/core/Component.h"

namespace engine {
template <class T>
class TypeBuilder;
struct MeshData;
}  // namespace engine

// Bakes the meshes of an object and its children into one world-space mesh. The renderer draws
// only its built-in shapes, so the result is kept here for tools and counts; the children go on
// drawing as they are.
class MeshCombiner : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<MeshCombiner>& t);

    void CombineMeshes();

    // The last combination; null before the first.
    std::shared_ptr<const engine::MeshData> combinedMesh() const { return combined_; }
    int combinedCount() const { return count_; }

private:
    std::shared_ptr<const engine::MeshData> combined_;
    int count_ = 0;
};
