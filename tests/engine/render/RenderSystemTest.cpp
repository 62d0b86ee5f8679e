/*
 * Builds small scenes from objects and components, draws them through RenderSystem into the shared
 * offscreen window and checks the pixels or the renderer's statistics. The fixture resets the
 * render settings and pending particles around each test, because both are global. A test first
 * claims the renderer, then adds a camera and boxes, and draws; the results describe the latest
 * draw. Where no GL context can be made, the tests skip themselves.
 */
#include <gtest/gtest.h>

#include <memory>

#include "GlHarness.h"
#include "PixelProbe.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Material.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/PostProcessLayer.h"
#include "engine/render/QualityState.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/ResolutionScale.h"
#include "engine/ui/UiTestScene.h"

namespace engine {
namespace {

using test::GlHarness;
using test::near;
using test::toRgba8;

constexpr int kW = GlHarness::kWidth;
constexpr int kH = GlHarness::kHeight;
const Color kSky{0.1f, 0.2f, 0.3f, 1};

// Scenes built in code, drawn through the glue at the harness's 160 x 120.
class RenderSystemTest : public test::UiFixture {
protected:
    // The base fixture goes first, as the scene objects made later depend on it. Black ambient
    // light leaves the sun as the one light source, so a face turned to it shows its own colour
    // and can be compared exactly.
    void SetUp() override {
        UiFixture::SetUp();
        ParticleEffect::clearPending();
        RenderSettings::reset();
        RenderSettings::setAmbientLight(Color::black());
    }
    // Undone in reverse order: the globals first, the base fixture last.
    void TearDown() override {
        ParticleEffect::clearPending();
        RenderSettings::reset();
        UiFixture::TearDown();
    }
    // At the origin looking down +Z, with the sun behind it so faces toward it are fully lit.
    Camera* camera() {
        // The tag is set along with the component to mark this object as the main camera.
        SceneObject* o = SceneObject::create("Main Camera");
        o->setTag("MainCamera");
        Camera* c = o->addComponent<Camera>();
        c->backgroundColor = kSky;
        SceneObject* sun = SceneObject::create("Sun");
        sun->addComponent<Light>()->color = Color::white();
        return c;
    }
    MeshRenderer* box(Vector3 position, Vector3 scale, Color color, MeshId mesh = MeshId::Cube) {
        SceneObject* o = SceneObject::create("Box");
        o->transform().setPosition(position);
        o->transform().setLocalScale(scale);
        MeshRenderer* mr = o->addComponent<MeshRenderer>();
        mr->mesh = mesh;
        mr->material().color = color;
        return mr;
    }
    // A time step of 0 draws the scene as it stands, without ageing particles.
    PixelBuffer draw(RenderSystem& rs) {
        rs.draw(kW, kH, 0);
        return rs.renderer().readPixels();
    }
};

TEST_F(RenderSystemTest, TheCameraBackgroundShowsWhereNoGeometryIs) {
    // Declares renderer as well as skipping the test without GL, so it has to come before the
    // first use of that name.
    TONVIA_REQUIRE_GL();
    RenderSystem rs(renderer);
    camera();
    box({0, 0, 4}, Vector3::one(), Color::white());
    PixelBuffer px = draw(rs);
    // The corners lie well outside the box, and the plain background gets a tighter tolerance than
    // the lit face in the middle.
    EXPECT_TRUE(near(px.at(2, 2), toRgba8(kSky), 1)) << px.at(2, 2);
    EXPECT_TRUE(near(px.at(kW - 3, kH - 3), toRgba8(kSky), 1));
    EXPECT_TRUE(near(px.at(kW / 2, kH / 2), toRgba8(Color::white()), 3)) << px.at(kW / 2, kH / 2);
}

// The box would cover the middle of the view if there were one, so black proves that nothing at
// all was drawn.
TEST_F(RenderSystemTest, WithoutACameraTheScreenIsBlack) {
    TONVIA_REQUIRE_GL();
    RenderSystem rs(renderer);
    box({0, 0, 4}, {10, 10, 1}, Color::white());
    PixelBuffer px = draw(rs);
    EXPECT_EQ(test::countPixels(px, 0, 0, kW, kH, [](Rgba8 c) { return c.r || c.g || c.b; }), 0);
}

// The fog runs from 5 to 30. The wall's face at 29.9 has 0.1 of those 25 m left, so on a linear
// ramp about 0.4% of its own colour remains, which the tolerance absorbs. The near box ends at
// 3.25, before the fog begins, and keeps its colour.
TEST_F(RenderSystemTest, TheFogColourFillsTheFarDistance) {
    TONVIA_REQUIRE_GL();
    RenderSystem rs(renderer);
    camera();
    const Color fog{0.9f, 0.8f, 0.7f, 1};
    const Color wall{0.2f, 0.6f, 0.2f, 1};
    RenderSettings::setFog(true);
    RenderSettings::setFogColor(fog);
    RenderSettings::setFogStartDistance(5);
    RenderSettings::setFogEndDistance(30);
    box({0, 0, 30.4f}, {200, 200, 1}, wall);   // far wall, its face at 29.9 m
    box({0, 0, 3}, {0.5f, 0.5f, 0.5f}, wall);  // near box, inside the clear zone
    PixelBuffer px = draw(rs);
    EXPECT_TRUE(near(px.at(10, 10), toRgba8(fog), 3)) << px.at(10, 10);
    EXPECT_TRUE(near(px.at(kW / 2, kH / 2), toRgba8(wall), 3)) << px.at(kW / 2, kH / 2);
    EXPECT_EQ(test::countPixels(px, 0, 0, kW, kH, [&](Rgba8 c) { return near(c, toRgba8(kSky), 2); }), 0)
        << "the wall fills the view, so no sky shows";
}

// Level and layer are the inputs, the three switches the passes expected to run.
struct PassCase {
    int level;
    bool post;
    bool shadows, bloom, fxaa;
};

// Shadows depend on the quality level alone, while bloom and FXAA also need the camera's
// post-processing layer: the last case has level 3 with the layer off and keeps just the shadows.
TEST_F(RenderSystemTest, QualityLevelsSwitchThePasses) {
    TONVIA_REQUIRE_GL();
    RenderSystem rs(renderer);
    Camera* cam = camera();
    cam->transform().setPosition({0, 3, -4});
    cam->transform().lookAt({0, 0, 4});
    box({0, -0.5f, 4}, {10, 0.2f, 10}, Color::white());
    box({0, 0.5f, 4}, Vector3::one(), Color::red());
    PostProcessLayer* post = cam->sceneObject().addComponent<PostProcessLayer>();
    const PassCase cases[] = {
        {0, true, false, false, false}, {1, true, false, false, false}, {2, true, true, true, false},
        {3, true, true, true, true},    {3, false, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + (c.post ? "" : " with post-processing off"));
        QualityState::setLevel(c.level);
        post->setEnabled(c.post);
        // The picture is dropped; drawing is needed to refresh the statistics.
        draw(rs);
        const RenderStats& s = renderer.stats();
        EXPECT_EQ(s.shadowPass, c.shadows);
        EXPECT_EQ(s.bloomPass, c.bloom);
        EXPECT_EQ(s.fxaaPass, c.fxaa);
    }
}

// 50 cubes in 50 colours take one draw call, and 50 gems add a second one, not 50 more. The walk
// still visits all 100 objects, so the saving comes from batching.
TEST_F(RenderSystemTest, DrawCallsFollowMeshesNotObjects) {
    TONVIA_REQUIRE_GL();
    RenderSystem rs(renderer);
    // The lowest level runs no shadow or post-processing passes.
    QualityState::setLevel(0);
    camera();
    for (int i = 0; i < 50; ++i)
        box({float(i % 10) - 5, float(i / 10) - 2, 12}, {0.5f, 0.5f, 0.5f},
            Color{float(i) / 50, 0.5f, 0.5f, 1});
    draw(rs);
    EXPECT_EQ(renderer.stats().sceneDrawCalls, 1);
    EXPECT_EQ(renderer.stats().instancesDrawn, 50);
    for (int i = 0; i < 50; ++i)
        box({float(i % 10) - 5, float(i / 10) - 2, 14}, {0.3f, 0.3f, 0.3f}, Color::red(), MeshId::Gem);
    draw(rs);
    EXPECT_EQ(renderer.stats().sceneDrawCalls, 2);
    EXPECT_EQ(rs.scene().lastWalk().meshRenderers, 100);
}

TEST_F(RenderSystemTest, ParticleEffectsReachTheRenderer) {
    TONVIA_REQUIRE_GL();
    // The renderer is shared by all tests in the binary, so particles left by another test would
    // spoil the count of 40.
    renderer.clearParticles();
    RenderSystem rs(renderer);
    camera();
    SceneObject* fx = SceneObject::create("Sparkle");
    fx->transform().setPosition({0, 0, 6});
    fx->addComponent<ParticleEffect>()->count = 40;
    frame();  // its first update plays it
    draw(rs);
    EXPECT_EQ(renderer.particleCount(), 40);
    EXPECT_GT(renderer.stats().particlesDrawn, 0);
    // The step of 5 s reaches the particles through draw itself, with no separate update.
    rs.draw(kW, kH, 5);  // long past their lifetime
    EXPECT_EQ(renderer.particleCount(), 0);
}

// Half of 160 x 120 is a scene of 80 x 60, while the size passed to draw stays the full one.
TEST_F(RenderSystemTest, TheResolutionScaleShrinksTheSceneOnly) {
    TONVIA_REQUIRE_GL();
    RenderSystem rs(renderer);
    camera();
    ResolutionScale::resize(0.5f, 0.5f);
    draw(rs);
    EXPECT_EQ(renderer.stats().sceneWidth, kW / 2);
    EXPECT_EQ(renderer.stats().sceneHeight, kH / 2);
}

}  // namespace
}  // namespace engine
