#pragma once

#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/MeshId.h"
#include "engine/render/QualitySettings.h"

namespace engine {

struct RenderCamera {
    Vector3 position;
    Quaternion rotation;     // looks along rotation * +Z, up is rotation * +Y
    float fieldOfView = 60;  // vertical, degrees
    bool orthographic = false;
    float orthographicSize = 5;  // half the view's height in world units, when orthographic
    float nearClip = 0.3f;
    float farClip = 1000;
    Color background{0.19f, 0.30f, 0.47f, 1};  // shown wherever no geometry is
};

// Linear fog by distance from the camera. Past `end` geometry is pure fog colour, so the
// renderer does not draw it at all.
struct RenderFog {
    bool enabled = false;
    Color color{0.5f, 0.5f, 0.5f, 1};
    float start = 0;
    float end = 300;
};

struct RenderLight {
    Vector3 direction{0.3f, -1.0f, 0.45f};  // the way the light travels, need not be unit length
    Color color = Color::white();
    float intensity = 1;
};

// Carried by value every frame, so a flash is just this frame's colour.
struct RenderMaterial {
    Color color = Color::white();     // alpha below 1 blends, drawn after the opaque pass
    Color emission = Color::black();  // added after lighting; above 1 feeds bloom
    bool lit = true;                  // false: colour as is, still fogged
};

struct MeshInstance {
    MeshId mesh = MeshId::Cube;
    RenderMaterial material;
    Matrix4x4 model;  // mesh space to world
    bool castsShadows = true;
};

// Everything one frame shows, built by the scene glue and handed to Renderer::render.
struct RenderFrame {
    int width = 0;  // output size in pixels, normally the window's drawable size
    int height = 0;
    RenderCamera camera;
    RenderFog fog;
    RenderLight light;
    Color ambient{0.35f, 0.35f, 0.40f, 1};
    std::vector<MeshInstance> instances;  // clear() and refill to keep the capacity
    QualityLevel quality;
    // The 3D scene is drawn at this fraction of the output size, then stretched; the UI is
    // always at full size. Each axis is clamped to 0.1 to 2.
    Vector2 resolutionScale{1, 1};
};

}  // namespace engine
