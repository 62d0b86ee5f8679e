/*
 * Turns mesh instances into batches for instanced drawing. A pass runs begin, then add as often as
 * needed, then finish: add culls and keeps pointers in per-mesh or blended lists, and finish packs
 * what they point to into one array that the batches index by range. The instances given to add
 * must therefore stay alive and in place until finish returns.
 */
#include "engine/render/DrawBatcher.h"

#include <algorithm>
#include <cmath>

#include "engine/render/ProceduralMesh.h"

namespace engine {

void DrawBatcher::worldSphere(const MeshInstance& instance, Vector3& center, float& radius) {
    const MeshData& mesh = ProceduralMesh::cached(instance.mesh);
    const Matrix4x4& m = instance.model;
    center = m.multiplyPoint(mesh.sphereCenter);
    // Squared lengths of the model matrix's three axis vectors; the longest scales the radius, so
    // the sphere still covers an unevenly scaled mesh. Scales of 1, 2 and 3 give 1, 4 and 9, hence
    // a factor of 3.
    float sx = m.m[0] * m.m[0] + m.m[1] * m.m[1] + m.m[2] * m.m[2];
    float sy = m.m[4] * m.m[4] + m.m[5] * m.m[5] + m.m[6] * m.m[6];
    float sz = m.m[8] * m.m[8] + m.m[9] * m.m[9] + m.m[10] * m.m[10];
    radius = mesh.sphereRadius * std::sqrt(std::max({sx, sy, sz}));
}

void DrawBatcher::begin(const Frustum& frustum, Vector3 cameraPosition, float fogCullDistance, Mode mode) {
    frustum_ = frustum;
    camera_ = cameraPosition;
    fogCull_ = fogCullDistance;
    mode_ = mode;
    submitted_ = 0;
    culledByFog_ = 0;
    accepted_ = 0;
    for (auto& b : opaque_) b.clear();
    blended_.clear();
    packed_.clear();
    batches_.clear();
}

void DrawBatcher::add(std::span<const MeshInstance> instances) {
    for (const MeshInstance& inst : instances) {
        bool blended = inst.material.color.a < 1.0f;
        if (mode_ == Mode::ShadowCasters && (blended || !inst.castsShadows)) continue;
        // Counted after the shadow filter but before the other tests, so fully transparent
        // instances show up in culled() while non-casters do not.
        ++submitted_;
        if (inst.material.color.a <= 0.0f) continue;
        auto meshIndex = static_cast<std::size_t>(inst.mesh);
        if (meshIndex >= opaque_.size()) continue;
        Vector3 c;
        float r;
        worldSphere(inst, c, r);
        if (!frustum_.intersectsSphere(c, r)) continue;
        float distSq = (c - camera_).sqrMagnitude();
        if (fogCull_ > 0) {
            // With a limit of 100 and a radius of 5, an instance is dropped once its centre is
            // more than 105 away.
            float reach = fogCull_ + r;
            // Its nearest point lies past the fog's end: it would only ever show as fog.
            if (distSq > reach * reach) {
                ++culledByFog_;
                continue;
            }
        }
        ++accepted_;
        if (blended)
            blended_.push_back({distSq, &inst});
        else
            opaque_[meshIndex].push_back(&inst);
    }
}

void DrawBatcher::pack(const MeshInstance& in, GpuInstance& out) {
    std::copy(std::begin(in.model.m), std::end(in.model.m), out.model);
    const Color& c = in.material.color;
    const Color& e = in.material.emission;
    out.color[0] = c.r;
    out.color[1] = c.g;
    out.color[2] = c.b;
    out.color[3] = std::min(c.a, 1.0f);
    out.emission[0] = e.r;
    out.emission[1] = e.g;
    out.emission[2] = e.b;
    out.emission[3] = in.material.lit ? 1.0f : 0.0f;
}

void DrawBatcher::finish() {
    std::size_t total = blended_.size();
    for (const auto& b : opaque_) total += b.size();
    packed_.resize(total);
    int at = 0;
    for (std::size_t m = 0; m < opaque_.size(); ++m) {
        if (opaque_[m].empty()) continue;
        DrawBatch batch{static_cast<MeshId>(m), at, static_cast<int>(opaque_[m].size()), false};
        for (const MeshInstance* inst : opaque_[m]) pack(*inst, packed_[static_cast<std::size_t>(at++)]);
        batches_.push_back(batch);
    }
    std::stable_sort(blended_.begin(), blended_.end(),
                     [](const Blended& a, const Blended& b) { return a.distanceSq > b.distanceSq; });
    for (const Blended& b : blended_) {
        // An opaque batch is never extended, even for the same mesh. Far-to-near order wins over
        // batching: Cube, Cube, Gem, Cube makes three batches.
        if (batches_.empty() || !batches_.back().transparent || batches_.back().mesh != b.instance->mesh)
            batches_.push_back({b.instance->mesh, at, 0, true});
        ++batches_.back().count;
        pack(*b.instance, packed_[static_cast<std::size_t>(at++)]);
    }
}

}  // namespace engine
