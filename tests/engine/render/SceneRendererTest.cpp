/*
 * Turns small worlds of scene objects into a RenderFrame and compares the frame with the
 * components it came from. The fixture adds cameras and mesh boxes to the current world, build()
 * passes a new frame through SceneRenderer, and the tests read the camera, light, fog, quality and
 * instance data out of it. Particle bursts, the quality level and the resolution scale are static
 * state shared between tests, so the fixture clears the burst queue around its tests, and the two
 * plain tests reset the state they change. Particle tests skip the renderer and take the queued
 * bursts themselves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/data/Material.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/PostProcessLayer.h"
#include "engine/render/QualityState.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ResolutionScale.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/UiTestScene.h"

namespace engine {
namespace {

class SceneRendererTest : public test::UiFixture {
protected:
    // The burst queue is static, so it is emptied on both sides of a test: bursts left by an
    // earlier test would upset the exact pendingCount() checks, and bursts from this one must not
    // leak into the next.
    void SetUp() override {
        UiFixture::SetUp();
        ParticleEffect::clearPending();
    }
    void TearDown() override {
        ParticleEffect::clearPending();
        UiFixture::TearDown();
    }
    // The tag is what makes this the camera the renderer uses; a camera without it gives an empty
    // black frame, as the first test shows.
    Camera* mainCamera(Vector3 position = {0, 2, -10}) {
        SceneObject* o = SceneObject::create("Main Camera");
        o->setTag("MainCamera");
        o->transform().setPosition(position);
        return o->addComponent<Camera>();
    }
    // The position is local, so with a parent it is an offset inside that parent, and without one
    // it is the world position. The renderer comes back without a material, and tests that need
    // one set it themselves.
    MeshRenderer* box(const std::string& name, Vector3 position, Transform* parent = nullptr) {
        SceneObject* o = SceneObject::create(name, parent);
        o->transform().setLocalPosition(position);
        return o->addComponent<MeshRenderer>();
    }
    // Fills a new frame on each call, so nothing carries over from the frame before. The renderer
    // itself is kept between calls, which lets lastWalk() tell about the latest build.
    RenderFrame build(int w = 320, int h = 180) {
        RenderFrame f;
        renderer.buildFrame(f, w, h);
        return f;
    }
    SceneRenderer renderer;
};

TEST_F(SceneRendererTest, WithoutAMainCameraTheFrameIsBlackAndEmpty) {
    box("Floor", {});
    struct Case {
        const char* name;
        // Null means that no camera is created at all. The lambdas capture nothing, which is what
        // lets them convert to this plain function pointer.
        void (*setUp)(SceneObject& cameraObject, Camera& cam);
    };
    const Case cases[] = {
        {"no camera at all", nullptr},
        {"a camera not tagged MainCamera", [](SceneObject& o, Camera&) { o.setTag("Untagged"); }},
        {"a disabled camera", [](SceneObject&, Camera& c) { c.setEnabled(false); }},
        {"a camera on an inactive object", [](SceneObject& o, Camera&) { o.setActive(false); }},
    };
    // The world is not emptied between cases, so the unusable cameras pile up: the last case runs
    // with an untagged, a disabled and an inactive one side by side, and still none may be picked.
    // The floor box also stays, so an empty instance list shows that nothing is drawn without a
    // camera, not that there was nothing to draw.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.setUp) {
            Camera* cam = mainCamera();
            c.setUp(cam->sceneObject(), *cam);
        }
        RenderFrame f = build();
        EXPECT_EQ(f.camera.background, Color::black());
        EXPECT_TRUE(f.instances.empty());
        EXPECT_FALSE(renderer.lastWalk().hasCamera);
        // The requested size is filled in even when there is no camera to draw from.
        EXPECT_EQ(f.width, 320);
        EXPECT_EQ(f.height, 180);
    }
}

TEST_F(SceneRendererTest, TheMainCameraPlacesTheView) {
    Camera* cam = mainCamera({1, 2, 3});
    cam->transform().setEulerAngles({20, 90, 0});
    cam->fieldOfView = 45;
    cam->nearClipPlane = 0.5f;
    cam->farClipPlane = 250;
    cam->backgroundColor = {0.1f, 0.2f, 0.3f, 1};
    RenderFrame f = build();
    EXPECT_EQ(f.camera.position, (Vector3{1, 2, 3}));
    // Compares the directions the rotations point in, not the quaternions, because q and -q are
    // the same rotation with different components. The tolerance leaves room for float rounding.
    Vector3 fwd = f.camera.rotation * Vector3::forward();
    Vector3 want = cam->transform().forward();
    EXPECT_NEAR(fwd.x, want.x, 1e-5);
    EXPECT_NEAR(fwd.y, want.y, 1e-5);
    EXPECT_NEAR(fwd.z, want.z, 1e-5);
    EXPECT_FLOAT_EQ(f.camera.fieldOfView, 45);
    EXPECT_FLOAT_EQ(f.camera.nearClip, 0.5f);
    EXPECT_FLOAT_EQ(f.camera.farClip, 250);
    EXPECT_EQ(f.camera.background, (Color{0.1f, 0.2f, 0.3f, 1}));
}

TEST_F(SceneRendererTest, FogAndAmbientComeFromTheRenderSettings) {
    mainCamera();
    RenderSettings::setFog(true);
    RenderSettings::setFogColor({0.9f, 0.8f, 0.7f, 1});
    RenderSettings::setFogStartDistance(12);
    RenderSettings::setFogEndDistance(48);
    RenderSettings::setAmbientLight({0.2f, 0.25f, 0.3f, 1});
    RenderFrame f = build();
    EXPECT_TRUE(f.fog.enabled);
    EXPECT_EQ(f.fog.color, (Color{0.9f, 0.8f, 0.7f, 1}));
    EXPECT_FLOAT_EQ(f.fog.start, 12);
    EXPECT_FLOAT_EQ(f.fog.end, 48);
    EXPECT_EQ(f.ambient, (Color{0.2f, 0.25f, 0.3f, 1}));
    // No new camera or renderer is needed: the settings are read at each build, so the next frame
    // already has the fog off.
    RenderSettings::setFog(false);
    EXPECT_FALSE(build().fog.enabled);
}

TEST_F(SceneRendererTest, OnlyEnabledRenderersOnActiveObjectsAreDrawn) {
    mainCamera();
    box("Shown", {});
    box("Switched off", {})->setEnabled(false);
    box("Hidden", {})->sceneObject().setActive(false);
    SceneObject* area = SceneObject::create("Area");
    box("In a hidden area", {}, &area->transform());
    // The box in this area stays enabled and its own object is not switched off; only its parent
    // is. It must still be left out, so the active state has to be taken down the hierarchy.
    area->setActive(false);
    SceneObject* open = SceneObject::create("Open area");
    box("In an open area", {}, &open->transform());
    RenderFrame f = build();
    // Five boxes exist, and two pass: "Shown" and the one in the open area. The walk's own count
    // has to agree with the number of instances.
    EXPECT_EQ(f.instances.size(), 2u);
    EXPECT_EQ(renderer.lastWalk().meshRenderers, 2);
}

TEST_F(SceneRendererTest, InstancesCarryTheirWorldMatrix) {
    mainCamera();
    SceneObject* track = SceneObject::create("Track");
    // The parent is moved, turned and stretched along one axis, and the tile has an offset and a
    // scale of its own. A model matrix that missed the parent, or applied the steps in another
    // order, would differ from the transform's own matrix.
    track->transform().setPosition({0, 0, 5});
    track->transform().setEulerAngles({0, 90, 0});
    track->transform().setLocalScale({2, 1, 1});
    MeshRenderer* tile = box("Tile", {1, 0.5f, 3}, &track->transform());
    tile->transform().setLocalScale({1, 1, 4});
    RenderFrame f = build();
    ASSERT_EQ(f.instances.size(), 1u);
    Matrix4x4 want = tile->transform().localToWorldMatrix();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(f.instances[0].model.m[i], want.m[i], 1e-5) << i;
}

TEST_F(SceneRendererTest, MaterialsMeshesAndShadowFlagsCarryOver) {
    mainCamera();
    auto shared = std::make_shared<Material>();
    shared->color = {0.2f, 0.4f, 0.6f, 1};
    shared->emission = {1, 0.5f, 0, 1};
    MeshRenderer* a = box("A", {});
    a->setSharedMaterial(shared);
    a->mesh = MeshId::Gem;
    a->castShadows = false;
    MeshRenderer* b = box("B", {});
    b->setSharedMaterial(shared);
    // material() gives this renderer a private copy of the shared material on which only the
    // colour is changed. The emission checked below shows that the copy started from the shared
    // values.
    b->material().color = Color::red();  // its own copy now
    box("C", {});                        // no material at all

    RenderFrame f = build();
    ASSERT_EQ(f.instances.size(), 3u);
    // The indexes rely on instances coming out in the order the boxes were created: A, B, C.
    EXPECT_EQ(f.instances[0].mesh, MeshId::Gem);
    EXPECT_EQ(f.instances[0].material.color, shared->color);
    EXPECT_EQ(f.instances[0].material.emission, shared->emission);
    EXPECT_FALSE(f.instances[0].castsShadows);
    EXPECT_EQ(f.instances[1].material.color, Color::red());
    EXPECT_EQ(f.instances[1].material.emission, shared->emission);
    // A renderer without a material is still drawn, in plain white.
    EXPECT_EQ(f.instances[2].material.color, Color::white());
}

TEST_F(SceneRendererTest, TheFirstEnabledLightIsTheSun) {
    mainCamera();
    RenderFrame none = build();
    // A default RenderLight is the yardstick, so the test holds whatever direction that default
    // has.
    EXPECT_EQ(none.light.direction, RenderLight{}.direction) << "no light: the default sun";

    SceneObject* off = SceneObject::create("Off");
    // The disabled light is created first, so taking the first light without looking at its
    // enabled state would pick this one.
    off->addComponent<Light>()->setEnabled(false);
    SceneObject* sun = SceneObject::create("Sun");
    sun->transform().setEulerAngles({90, 0, 0});  // straight down
    Light* l = sun->addComponent<Light>();
    l->color = {1, 0.9f, 0.8f, 1};
    l->intensity = 1.5f;
    RenderFrame f = build();
    // A pitch of 90 degrees turns the forward axis to point down, so the light's direction has y =
    // -1, within rounding.
    EXPECT_NEAR(f.light.direction.y, -1, 1e-5);
    EXPECT_EQ(f.light.color, l->color);
    EXPECT_FLOAT_EQ(f.light.intensity, 1.5f);
}

// The first three fields are inputs, the last three the switches expected in the frame.
struct QualityCase {
    int level;
    bool post;  // the camera's post-processing switch
    AntialiasingMode aa;
    bool shadows, bloom, fxaa;
};

TEST_F(SceneRendererTest, QualityAndTheCameraSwitchShadowsBloomAndFxaa) {
    Camera* cam = mainCamera();
    // The camera has no post-processing layer yet, so the level alone decides and the loop does
    // not read the post and aa columns. Shadows and bloom start at level 2, FXAA at level 3.
    const QualityCase plain[] = {
        {0, true, AntialiasingMode::FastApproximate, false, false, false},
        {1, true, AntialiasingMode::FastApproximate, false, false, false},
        {2, true, AntialiasingMode::FastApproximate, true, true, false},
        {3, true, AntialiasingMode::FastApproximate, true, true, true},
    };
    for (const auto& c : plain) {
        SCOPED_TRACE(c.level);
        QualityState::setLevel(c.level);
        RenderFrame f = build();
        EXPECT_EQ(f.quality.shadows, c.shadows);
        EXPECT_EQ(f.quality.bloom, c.bloom);
        EXPECT_EQ(f.quality.fxaa, c.fxaa);
    }
    // From here a feature needs the consent of both the level and the layer. At level 3,
    // antialiasing None takes away only FXAA, while a disabled layer takes away bloom and FXAA but
    // leaves the shadows, which do not depend on it. At level 2 a layer asking for FXAA still gets
    // none.
    PostProcessLayer* post = cam->sceneObject().addComponent<PostProcessLayer>();
    const QualityCase switched[] = {
        {3, true, AntialiasingMode::FastApproximate, true, true, true},
        {3, true, AntialiasingMode::None, true, true, false},
        {3, false, AntialiasingMode::FastApproximate, true, false, false},
        {2, true, AntialiasingMode::FastApproximate, true, true, false},  // the level still rules
        {0, true, AntialiasingMode::FastApproximate, false, false, false},
    };
    for (const auto& c : switched) {
        SCOPED_TRACE(std::to_string(c.level) + (c.post ? " post on" : " post off"));
        // The same layer serves all rows, so level, switch and mode are set anew each time;
        // otherwise a row would inherit the one before.
        QualityState::setLevel(c.level);
        post->setEnabled(c.post);
        post->antialiasing = c.aa;
        RenderFrame f = build();
        EXPECT_EQ(f.quality.shadows, c.shadows);
        EXPECT_EQ(f.quality.bloom, c.bloom);
        EXPECT_EQ(f.quality.fxaa, c.fxaa);
    }
}

TEST(QualityStateTest, LevelsClampAndLoadFromContent) {
    // The level is static and other tests change it, so the test resets it before checking the
    // default and again at the end.
    QualityState::reset();
    EXPECT_EQ(QualityState::level(), 1);
    EXPECT_EQ(QualityState::current().name, "Medium");
    // Valid levels run from 0 to 3: 7 is pulled down to 3 and -2 up to 0 instead of being refused.
    QualityState::setLevel(7);
    EXPECT_EQ(QualityState::level(), 3);
    QualityState::setLevel(-2);
    EXPECT_EQ(QualityState::level(), 0);
    EXPECT_TRUE(QualityState::loadSettings(std::string(TONVIA_CONTENT_DIR) + "/quality.json"));
    QualityState::setLevel(3);
    EXPECT_EQ(QualityState::current().name, "Ultra");
    {
        LogCapture log;
        // A failed load returns false and touches neither the level list nor the chosen level, so
        // level 3 keeps its name.
        EXPECT_FALSE(QualityState::loadSettings("/no/such/quality.json"));
        EXPECT_EQ(QualityState::current().name, "Ultra") << "a bad file keeps what was there";
    }
    QualityState::reset();
}

struct ScaleCase {
    float w, h;
    float wantW, wantH;
    int pixelsW;  // of 1280
};

TEST(ResolutionScaleTest, ResizeHoldsTheFactorsToTheirRange) {
    // Factors are held between 0.1 and 2, so 0.01 becomes 0.1 and 5 becomes 2, each axis on its
    // own. Pixel widths round up: 0.333 of 1280 is 426.24, which gives 427.
    const ScaleCase cases[] = {
        {0.5f, 0.5f, 0.5f, 0.5f, 640}, {0.7f, 0.9f, 0.7f, 0.9f, 896},
        {0.01f, 5, 0.1f, 2, 128},      {1, 1, 1, 1, 1280},
        {0.333f, 1, 0.333f, 1, 427},
    };
    for (const auto& c : cases) {
        ResolutionScale::reset();
        ResolutionScale::resize(c.w, c.h);
        EXPECT_FLOAT_EQ(ResolutionScale::widthScale(), c.wantW);
        EXPECT_FLOAT_EQ(ResolutionScale::heightScale(), c.wantH);
        EXPECT_EQ(ResolutionScale::scaledWidth(1280), c.pixelsW);
    }
    // reset() puts both factors back to 1 and the resize count back to 0, so asking for 1 by 1
    // changes nothing and is not counted.
    ResolutionScale::reset();
    ResolutionScale::resize(1, 1);
    EXPECT_EQ(ResolutionScale::resizeCount(), 0) << "no change, no resize";
    // NaN fails every ordered comparison, so it can slip through a simple range check. The width
    // has to stay at 1.
    ResolutionScale::resize(std::nanf(""), 1);
    EXPECT_FLOAT_EQ(ResolutionScale::widthScale(), 1);
    ResolutionScale::reset();
}

TEST_F(SceneRendererTest, TheResolutionScaleGoesIntoTheFrame) {
    mainCamera();
    // Two different factors, so that swapping the axes on the way into the frame would show.
    ResolutionScale::resize(0.6f, 0.8f);
    RenderFrame f = build();
    EXPECT_FLOAT_EQ(f.resolutionScale.x, 0.6f);
    EXPECT_FLOAT_EQ(f.resolutionScale.y, 0.8f);
}

TEST_F(SceneRendererTest, ParticleEffectsQueueABurstWhereTheyAre) {
    SceneObject* gem = SceneObject::create("Gem");
    gem->transform().setPosition({3, 1, 8});
    // The effect sits at its parent's origin without an offset, so the burst must start at the
    // gem's world position, (3, 1, 8).
    SceneObject* fx = SceneObject::create("Sparkle", &gem->transform());
    ParticleEffect* e = fx->addComponent<ParticleEffect>();
    e->count = 40;  // set after adding, still in time for the first burst
    SceneObject* quiet = SceneObject::create("Quiet");
    quiet->addComponent<ParticleEffect>()->playOnEnable = false;
    EXPECT_EQ(ParticleEffect::pendingCount(), 0u) << "enabling plays in the next update";
    frame();
    // takePending() hands over the bursts and empties the queue, which is why the second take
    // below holds one burst and not two.
    auto first = ParticleEffect::takePending();
    ASSERT_EQ(first.size(), 1u) << "the quiet one waits for play()";
    EXPECT_EQ(first[0].origin, (Vector3{3, 1, 8}));
    EXPECT_EQ(first[0].count, 40);

    e->color = Color::red();
    e->play();
    auto second = ParticleEffect::takePending();
    ASSERT_EQ(second.size(), 1u) << "play() bursts at once";
    EXPECT_EQ(second[0].color, Color::red());
    EXPECT_NE(first[0].seed, second[0].seed);
    // The automatic burst and the explicit play() both count.
    EXPECT_EQ(e->playCount(), 2);
    EXPECT_TRUE(e->isPlaying());
    // The burst runs out and does not start again by itself, so no new one is waiting after these
    // frames.
    frames(60);
    EXPECT_FALSE(e->isPlaying());
    EXPECT_EQ(ParticleEffect::pendingCount(), 0u);

    // Switching the object off and on enables the effect again; as at the start, its burst is
    // queued by the next update.
    fx->setActive(false);
    fx->setActive(true);
    frame();
    EXPECT_EQ(ParticleEffect::pendingCount(), 1u) << "every enable is a new burst";
}

TEST_F(SceneRendererTest, WithoutARendererOnlyTheLatestBurstsAreKept) {
    SceneObject* o = SceneObject::create("Fountain");
    auto* e = o->addComponent<ParticleEffect>();
    // Plays twice as many bursts as the queue may hold while nothing takes them, so the queue has
    // to stay at its limit instead of growing.
    for (std::size_t i = 0; i < ParticleEffect::kMaxPending * 2; ++i) e->play();
    EXPECT_EQ(ParticleEffect::pendingCount(), ParticleEffect::kMaxPending);
}

}  // namespace
}  // namespace engine
