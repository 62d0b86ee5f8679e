/*
 * Turns the live scene into a self-contained RenderFrame. Settings that need no camera are copied
 * first, then the camera's, then a depth-first walk from the roots adds one instance per enabled
 * MeshRenderer and takes the first enabled Light it meets. The frame is reused between calls, so
 * whatever the walk may not set again is cleared up front.
 */
#include "engine/render/SceneRenderer.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/data/Material.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/PostProcessLayer.h"
#include "engine/render/QualityState.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/ResolutionScale.h"

namespace engine {

namespace {

void applyCamera(const Camera& cam, RenderFrame& frame) {
    const Transform& t = cam.transform();
    frame.camera.position = t.position();
    frame.camera.rotation = t.rotation();
    frame.camera.fieldOfView = cam.fieldOfView;
    frame.camera.orthographic = cam.orthographic;
    frame.camera.orthographicSize = cam.orthographicSize;
    frame.camera.nearClip = cam.nearClipPlane;
    frame.camera.farClip = cam.farClipPlane;
    frame.camera.background = cam.backgroundColor;
}

void applyQuality(const Camera* cam, RenderFrame& frame) {
    // Works on the frame's own copy, so switching effects off here leaves the shared level
    // unchanged. Each switch is and-ed with the level: a layer asking for bloom on a level without
    // it still gets none.
    frame.quality = QualityState::current();
    if (!cam) return;
    PostProcessLayer* post = cam->sceneObject().getComponent<PostProcessLayer>();
    if (!post) return;
    bool on = post->enabled();
    frame.quality.bloom = frame.quality.bloom && on && post->bloom;
    frame.quality.fxaa = frame.quality.fxaa && on && post->antialiasing == AntialiasingMode::FastApproximate;
}

MeshInstance instanceOf(const MeshRenderer& mr, const Matrix4x4& model) {
    MeshInstance m;
    m.mesh = mr.mesh;
    // Without a material the instance keeps RenderMaterial's defaults, plain white with no
    // emission.
    if (const Material* mat = mr.drawMaterial()) {
        m.material.color = mat->color;
        m.material.emission = mat->emission;
    }
    m.model = model;
    m.castsShadows = mr.castShadows;
    return m;
}

}  // namespace

// Parents first, carrying the parent's matrix down, so each object costs one multiply however
// deep it sits; an inactive object hides its whole subtree without being looked into.
void SceneRenderer::walk(const SceneObject& obj, const Matrix4x4* parent, RenderFrame& frame,
                         bool& lightFound) {
    // Checking only the object's own flag is enough, because the walk reaches it only through
    // active parents.
    if (!obj.activeSelf() || obj.destroyQueued()) return;
    ++walk_.objectsVisited;
    const Transform& t = obj.transform();
    Matrix4x4 local = Matrix4x4::trs(t.localPosition(), t.localRotation(), t.localScale());
    // The local matrix applies first, then the parent's. A child at x = 2 under an unrotated
    // parent at x = 10 with scale 3 lands at x = 16.
    Matrix4x4 model = parent ? *parent * local : local;
    for (const auto& c : obj.components()) {
        if (!c->enabled()) continue;
        if (auto* mr = dynamic_cast<const MeshRenderer*>(c.get())) {
            frame.instances.push_back(instanceOf(*mr, model));
        } else if (!lightFound) {
            if (auto* light = dynamic_cast<const Light*>(c.get())) {
                lightFound = true;
                frame.light.direction = t.forward();
                frame.light.color = light->color;
                frame.light.intensity = light->intensity;
            }
        }
    }
    // `model` lives in this call's stack frame, which outlasts the recursion, so children can take
    // it by pointer.
    for (const Transform* child : t.children()) walk(child->sceneObject(), &model, frame, lightFound);
}

void SceneRenderer::buildFrame(RenderFrame& frame, int width, int height) {
    walk_ = {};
    frame.width = width;
    frame.height = height;
    frame.instances.clear();
    frame.resolutionScale = {ResolutionScale::widthScale(), ResolutionScale::heightScale()};
    frame.fog.enabled = RenderSettings::fog();
    frame.fog.color = RenderSettings::fogColor();
    frame.fog.start = RenderSettings::fogStartDistance();
    frame.fog.end = RenderSettings::fogEndDistance();
    frame.ambient = RenderSettings::ambientLight();
    // Back to the default light, so one removed or disabled since the last frame doesn't linger.
    frame.light = RenderLight{};

    Camera* cam = Camera::main();
    // Done before the camera check, so a frame without a camera still carries the current quality
    // level.
    applyQuality(cam, frame);
    if (!cam) {
        // Nothing to look through: a black screen, the UI still on top.
        frame.camera = RenderCamera{};
        // RenderCamera's own default background is a blue, so black has to be set after the reset.
        // The instances were cleared above, so the early return leaves none from the previous
        // frame.
        frame.camera.background = Color::black();
        return;
    }
    walk_.hasCamera = true;
    applyCamera(*cam, frame);

    bool lightFound = false;
    // Roots have no parent matrix, so their local matrix is already the world one. lightFound is
    // shared across all roots, giving one light per frame rather than one per root.
    for (SceneObject* root : World::current().allRoots()) walk(*root, nullptr, frame, lightFound);
    walk_.meshRenderers = static_cast<int>(frame.instances.size());
}

// Separate from buildFrame, so bursts reach the renderer even when there is no main camera.
void SceneRenderer::flushParticles(Renderer& renderer) {
    for (const ParticleBurst& b : ParticleEffect::takePending()) renderer.emit(b);
}

}  // namespace engine
