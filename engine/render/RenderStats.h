#pragma once

namespace engine {

// What the last Renderer::render did.
struct RenderStats {
    int drawCalls = 0;       // every draw of the frame, all passes
    int sceneDrawCalls = 0;  // mesh batches of the main pass
    int shadowDrawCalls = 0;
    int postDrawCalls = 0;  // bloom, composite, FXAA
    int uiDrawCalls = 0;
    int instancesSubmitted = 0;  // frame instances plus live particles
    int instancesDrawn = 0;
    int instancesCulled = 0;  // outside the view or past the fog's end
    int culledByFog = 0;      // of those, the ones inside the view but fogged out
    int shadowCasters = 0;
    int particlesDrawn = 0;
    bool shadowPass = false;
    bool bloomPass = false;
    bool fxaaPass = false;
    bool offscreenScene = false;  // the scene went through its own target (scale or post)
    int sceneWidth = 0;           // size the 3D scene was drawn at
    int sceneHeight = 0;
    double cpuMilliseconds = 0;   // time spent in render()
    double gpuMilliseconds = -1;  // GPU time of an earlier frame; -1 until one is known
};

}  // namespace engine
