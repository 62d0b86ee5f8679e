#pragma once

#include "engine/render/RenderFrame.h"

namespace engine {

class Renderer;
class SceneObject;

// Describes the current world to the renderer: the main camera, fog and ambient from
// RenderSettings, the sun, every enabled MeshRenderer on an active object, the quality level
// and the resolution scale. It hands over everything in the scene and lets the renderer cull,
// so what this costs is the walk itself.
class SceneRenderer {
public:
    struct WalkStats {
        int objectsVisited = 0;
        int meshRenderers = 0;  // instances handed over
        bool hasCamera = false;
    };

    // `frame` is refilled, its instance storage kept for the next call.
    void buildFrame(RenderFrame& frame, int width, int height);
    const WalkStats& lastWalk() const { return walk_; }

    // Queued ParticleEffect bursts go to the renderer.
    static void flushParticles(Renderer& renderer);

private:
    void walk(const SceneObject& obj, const Matrix4x4* parent, RenderFrame& frame, bool& lightFound);

    WalkStats walk_;
};

}  // namespace engine
