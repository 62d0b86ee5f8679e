#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/Frustum.h"
#include "engine/render/MeshId.h"
#include "engine/render/RenderFrame.h"

namespace engine {

// One instance as the GPU reads it: model matrix, colour, emission with the lit flag in w.
struct GpuInstance {
    float model[16];
    float color[4];
    float emission[4];
};

struct DrawBatch {
    MeshId mesh = MeshId::Cube;
    int first = 0;  // into DrawBatcher::instances()
    int count = 0;
    bool transparent = false;
};

// Culls instances against a frustum and the fog's end, then packs the survivors so that each
// mesh is one instanced draw: opaque ones grouped by mesh, blended ones back to front with a
// new batch only where the mesh changes. Colour travels per instance, so materials cost no
// extra draws.
class DrawBatcher {
public:
    enum class Mode { Main, ShadowCasters };

    // `fogCullDistance` <= 0 disables the distance test.
    void begin(const Frustum& frustum, Vector3 cameraPosition, float fogCullDistance, Mode mode = Mode::Main);
    void add(std::span<const MeshInstance> instances);
    void finish();

    const std::vector<GpuInstance>& instances() const { return packed_; }
    const std::vector<DrawBatch>& batches() const { return batches_; }
    int submitted() const { return submitted_; }
    int drawn() const { return static_cast<int>(packed_.size()); }
    int culled() const { return submitted_ - drawn(); }
    int culledByFog() const { return culledByFog_; }
    int accepted() const { return accepted_; }  // survivors so far, before finish()

    // World-space bounding sphere of an instance.
    static void worldSphere(const MeshInstance& instance, Vector3& center, float& radius);

private:
    static void pack(const MeshInstance& in, GpuInstance& out);

    Frustum frustum_{Matrix4x4::identity()};
    Vector3 camera_;
    float fogCull_ = 0;
    Mode mode_ = Mode::Main;
    int submitted_ = 0;
    int culledByFog_ = 0;
    int accepted_ = 0;
    std::array<std::vector<const MeshInstance*>, static_cast<std::size_t>(MeshId::Count)> opaque_;
    struct Blended {
        float distanceSq;
        const MeshInstance* instance;
    };
    std::vector<Blended> blended_;
    std::vector<GpuInstance> packed_;
    std::vector<DrawBatch> batches_;
};

}  // namespace engine
