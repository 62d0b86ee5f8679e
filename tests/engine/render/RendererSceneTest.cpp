/*
 * Renders small hand-built scenes through the shared renderer and compares the pixels and counters
 * that come back with values worked out by hand. A test starts from a common base frame, changes
 * the fields it is about, adds boxes, renders, then reads the window back. The renderer is shared
 * and its counters describe the latest render, so they must be read before the next draw, and
 * state such as particles carries over from one test to the next. Tests skip where no GL context
 * can be made; the last one builds and drops a window of its own instead of using the shared one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "GlHarness.h"
#include "PixelProbe.h"
#include "engine/log/Log.h"
#include "engine/render/QualitySettings.h"
#include "support/TempPath.h"

namespace engine {
namespace {

using test::GlHarness;
using test::near;
using test::toRgba8;

// Pixel offsets in the perspective tests follow from the view: 120 pixels high with a 60 degree
// vertical field of view. One metre at depth z covers 60 / tan(30) / z, about 104 / z pixels. A
// unit box centred at z = 4 has its face at 3.5, so it reaches about 15 pixels either side of the
// centre. Changing the harness size or the field of view moves these figures.
constexpr int kCx = GlHarness::kWidth / 2;
constexpr int kCy = GlHarness::kHeight / 2;
const Color kBackground{0.1f, 0.2f, 0.3f, 1};

// Camera at the origin looking down +Z; the light travels +Z too, so faces turned to the
// camera take it head on.
RenderFrame baseFrame() {
    RenderFrame f;
    f.width = GlHarness::kWidth;
    f.height = GlHarness::kHeight;
    f.camera.position = Vector3::zero();
    f.camera.rotation = Quaternion::identity();
    f.camera.fieldOfView = 60;
    f.camera.background = kBackground;
    f.light.direction = {0, 0, 1};
    f.light.intensity = 1;
    f.ambient = Color::black();
    // The lowest built-in level keeps bloom and FXAA off, so colours reach the window unprocessed.
    // Tests of those passes switch them on themselves.
    f.quality = QualitySettings::defaults().level(0);
    return f;
}

// The cube spans half its scale either side of the position, so the visible face is scale.z / 2
// nearer than position.z. The rotation is fixed to identity; tests that need a turned box
// overwrite model afterwards, repeating position and scale. Lit and emission keep their defaults
// unless the caller changes them.
MeshInstance box(Vector3 position, Vector3 scale, Color color, MeshId mesh = MeshId::Cube) {
    MeshInstance m;
    m.mesh = mesh;
    m.material.color = color;
    m.model = Matrix4x4::trs(position, Quaternion::identity(), scale);
    return m;
}

// Leaves the renderer's stats describing this frame, which is why tests check them straight after
// the call.
PixelBuffer draw(Renderer& r, const RenderFrame& f) {
    r.render(f);
    return r.readPixels();
}

TEST(RendererScene, EmptyFrameIsTheCameraBackground) {
    TONVIA_REQUIRE_GL();
    PixelBuffer px = draw(renderer, baseFrame());
    ASSERT_EQ(px.width, GlHarness::kWidth);
    ASSERT_EQ(px.height, GlHarness::kHeight);
    Rgba8 bg = toRgba8(kBackground);
    // Counts the pixels that miss the background by more than one step, so a single stray pixel
    // anywhere in the window fails the test.
    EXPECT_EQ(test::countPixels(px, 0, 0, px.width, px.height, [&](Rgba8 c) { return !near(c, bg, 1); }), 0);
}

TEST(RendererScene, BackgroundShowsAroundGeometry) {
    TONVIA_REQUIRE_GL();
    RenderFrame f = baseFrame();
    f.instances.push_back(box({0, 0, 4}, Vector3::one(), Color::white()));
    PixelBuffer px = draw(renderer, f);
    // The corner pixel is far outside the box, which covers only about 15 pixels round the centre.
    EXPECT_TRUE(near(px.at(2, 2), toRgba8(kBackground), 1)) << px.at(2, 2);
    EXPECT_TRUE(near(px.at(kCx, kCy), toRgba8(Color::white()))) << px.at(kCx, kCy);
}

// An orthographic camera shows a box at the same size however far it is, and twice the size
// shows it half as wide.
TEST(RendererScene, OrthographicSizeSetsHowMuchOfTheWorldShows) {
    TONVIA_REQUIRE_GL();
    // Measures the box's width by counting, along the middle row alone, the pixels that are
    // clearly not background. The tolerance of 8 keeps rounding of the background from being
    // counted as box.
    auto widthAt = [&](float size, float distance) {
        RenderFrame f = baseFrame();
        f.camera.orthographic = true;
        f.camera.orthographicSize = size;
        f.instances.push_back(box({0, 0, distance}, Vector3::one(), Color::white()));
        PixelBuffer px = draw(renderer, f);
        return test::countPixels(px, 0, kCy, px.width, kCy + 1,
                                 [&](Rgba8 c) { return !near(c, toRgba8(kBackground), 8); });
    };
    // Size 1 means one unit above and one below the centre, so 120 pixels show two units and a
    // unit box is 60 wide. Size 2 shows four units and gives 30. The two pixels of slack allow for
    // how edges land on pixel centres.
    const int oneUnit = widthAt(1, 5);
    // Half the view's height is one unit, so a unit box spans half of it.
    EXPECT_NEAR(oneUnit, GlHarness::kHeight / 2, 2);
    // Under perspective a box eight times as far would shrink to roughly an eighth; here the width
    // has to stay the same.
    EXPECT_NEAR(widthAt(1, 40), oneUnit, 2);
    EXPECT_NEAR(widthAt(2, 5), oneUnit / 2, 2);
}

// One lighting setup and the colour the box's centre pixel should have. The expected value is
// material * (ambient + intensity * cosine * light colour) + emission for lit boxes, and the bare
// material colour for unlit ones.
struct LitCase {
    const char* name;
    Vector3 lightDirection;
    Color lightColor;
    float intensity;
    Color ambient;
    bool lit;
    Color emission;
    Color expected;
};

TEST(RendererScene, NearBoxShowsItsMaterialColourLit) {
    TONVIA_REQUIRE_GL();
    // Three different channels, so a swapped or wrongly scaled channel shows up. With the orange
    // light they give 0.8 * 1, 0.4 * 0.5 and 0.2 * 0, hence 0.8, 0.2, 0.
    const Color material{0.8f, 0.4f, 0.2f, 1};
    // Sine of 60 degrees. Paired with z = 0.5 it makes a unit vector, and its cosine against the
    // face's normal is 0.5, so half the material colour is expected.
    const float s60 = 0.8660254f;
    const LitCase cases[] = {
        {"head-on white light", {0, 0, 1}, Color::white(), 1, Color::black(), true, Color::black(), material},
        {"light from behind, ambient only",
         {0, 0, -1},
         Color::white(),
         1,
         {0.25f, 0.25f, 0.25f, 1},
         true,
         Color::black(),
         material * 0.25f},
        {"light at 60 degrees",
         {s60, 0, 0.5f},
         Color::white(),
         1,
         Color::black(),
         true,
         Color::black(),
         material * 0.5f},
        {"half intensity plus ambient",
         {0, 0, 1},
         Color::white(),
         0.5f,
         {0.1f, 0.1f, 0.1f, 1},
         true,
         Color::black(),
         material * 0.6f},
        {"orange light",
         {0, 0, 1},
         {1, 0.5f, 0, 1},
         1,
         Color::black(),
         true,
         Color::black(),
         {0.8f, 0.2f, 0, 1}},
        {"unlit ignores the light",
         {0, 0, -1},
         Color::white(),
         1,
         Color::black(),
         false,
         Color::black(),
         material},
        {"emission adds in the dark",
         {0, 0, -1},
         Color::white(),
         1,
         Color::black(),
         true,
         {0.1f, 0.2f, 0.3f, 1},
         {0.1f, 0.2f, 0.3f, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RenderFrame f = baseFrame();
        f.light.direction = c.lightDirection;
        f.light.color = c.lightColor;
        f.light.intensity = c.intensity;
        f.ambient = c.ambient;
        MeshInstance b = box({0, 0, 3}, Vector3::one(), material);
        b.material.lit = c.lit;
        b.material.emission = c.emission;
        f.instances.push_back(b);
        // The centre pixel sees only the face turned squarely to the camera, so one normal decides
        // the result.
        Rgba8 got = draw(renderer, f).at(kCx, kCy);
        EXPECT_TRUE(near(got, toRgba8(c.expected))) << got << " want " << toRgba8(c.expected);
    }
}

// A wall at some depth and how much fog should cover it. The weight is (face depth - start) / (end
// - start) clamped at 0: a centre at 30.5 puts the face at 30, and with fog from 10 to 50 that is
// 20 / 40 = 0.5. For a culled wall the weight is not read.
struct FogCase {
    const char* name;
    float wallCenterZ;  // the wall is 1 m thick, so its face is 0.5 m nearer
    float fogWeight;    // 1: pure fog colour
    bool culled;
};

TEST(RendererScene, FogFillsTheDistance) {
    TONVIA_REQUIRE_GL();
    const Color wall{0.2f, 0.6f, 0.2f, 1};
    const Color fog{0.9f, 0.8f, 0.7f, 1};
    const FogCase cases[] = {
        {"before the fog starts", 5.5f, 0, false},
        {"halfway into the fog", 30.5f, 0.5f, false},
        {"just short of the fog's end", 50.0f, 0.9875f, false},
        {"wholly beyond the fog's end", 200, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RenderFrame f = baseFrame();
        // The far plane is pushed well past the 200 m wall so that fog, not the far clip, is what
        // removes it; otherwise culledByFog would not be the counter that rises.
        f.camera.farClip = 1000;
        f.fog = {true, fog, 10, 50};
        f.instances.push_back(box({0, 0, c.wallCenterZ}, {100, 100, 1}, wall));
        PixelBuffer px = draw(renderer, f);
        Rgba8 got = px.at(kCx, kCy);
        // A wall wholly past the fog's end is skipped rather than painted in fog colour, so the
        // pixel keeps the camera's background. The two colours differ here on purpose of the
        // check: a wall drawn as fog would fail it.
        if (c.culled) {
            EXPECT_EQ(renderer.stats().culledByFog, 1);
            EXPECT_EQ(renderer.stats().instancesDrawn, 0);
            EXPECT_TRUE(near(got, toRgba8(kBackground), 1)) << got;
        } else {
            EXPECT_EQ(renderer.stats().instancesDrawn, 1);
            Color want = Color::lerpUnclamped(wall, fog, c.fogWeight);
            EXPECT_TRUE(near(got, toRgba8(want), 4)) << got << " want " << toRgba8(want);
        }
    }
}

TEST(RendererScene, WallStraddlingTheFogEndIsDrawnAsFog) {
    TONVIA_REQUIRE_GL();
    // Its centre lies past the end but its near face does not: it must not be culled away.
    RenderFrame f = baseFrame();
    const Color fog{0.9f, 0.8f, 0.7f, 1};
    f.fog = {true, fog, 10, 50};
    // The wall runs from 49.5 to 79.5 m. At its face the fog weight is 39.5 / 40 = 0.9875, which
    // leaves white less than one step away from the fog colour in any channel.
    f.instances.push_back(box({0, 0, 64.5f}, {100, 100, 30}, Color::white()));  // near face at 49.5 m
    PixelBuffer px = draw(renderer, f);
    EXPECT_EQ(renderer.stats().instancesDrawn, 1);
    EXPECT_TRUE(near(px.at(kCx, kCy), toRgba8(fog), 2)) << px.at(kCx, kCy);
}

// One box fails against a different side of the view in turn: behind the camera, off to the right
// and past the far plane. At z = 5 the view reaches only about 3.8 m sideways, so x = 50 is far
// out.
TEST(RendererScene, BoxesOutsideTheViewAreCulled) {
    TONVIA_REQUIRE_GL();
    RenderFrame f = baseFrame();
    f.instances.push_back(box({0, 0, -5}, Vector3::one(), Color::white()));    // behind
    f.instances.push_back(box({50, 0, 5}, Vector3::one(), Color::white()));    // far right
    f.instances.push_back(box({0, 0, 2000}, Vector3::one(), Color::white()));  // past the far clip
    f.instances.push_back(box({0, 0, 5}, Vector3::one(), Color::white()));     // in view
    draw(renderer, f);
    EXPECT_EQ(renderer.stats().instancesSubmitted, 4);
    EXPECT_EQ(renderer.stats().instancesDrawn, 1);
    EXPECT_EQ(renderer.stats().instancesCulled, 3);
    // Fog is not set up here, so boxes rejected by the view must not be counted as culled by fog.
    EXPECT_EQ(renderer.stats().culledByFog, 0);
}

// How many boxes to draw and how many colours and meshes to share among them. The index modulo
// each count picks the colour and the mesh, so objects must be at least as large as either for all
// of them to appear.
struct BatchCase {
    int objects;
    int colours;
    int meshes;
};

TEST(RendererScene, DrawCallsGrowWithMeshesNotObjectsOrColours) {
    TONVIA_REQUIRE_GL();
    const BatchCase cases[] = {{1, 1, 1},       {10, 1, 1},  {1000, 1, 1},
                               {1000, 1000, 1}, {999, 3, 3}, {1000, 7, 7}};
    // Negative until the first single-mesh case has run. Later single-mesh cases are held to that
    // first total, so case order matters: the one-object case sets the figure that 1000 objects
    // must not exceed.
    int totalForOneMesh = -1;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.objects) + " objects, " + std::to_string(c.colours) + " colours, " +
                     std::to_string(c.meshes) + " meshes");
        RenderFrame f = baseFrame();
        // Lays the boxes out 40 to a row and 25 rows high, half a metre apart, which is room for
        // exactly 1000. At 30 m the grid, x from -10 to 9.5 and y from -6 to 6, fits inside the
        // view, so nothing is culled and instancesDrawn can equal the object count.
        for (int i = 0; i < c.objects; ++i) {
            float x = static_cast<float>(i % 40) * 0.5f - 10,
                  y = static_cast<float>((i / 40) % 25) * 0.5f - 6;
            // Spreads k evenly over 0 to just below 1, so boxes with different colour indices get
            // different colours. Alpha stays 1, which keeps them opaque and free of depth sorting.
            float k = static_cast<float>(i % c.colours) / static_cast<float>(c.colours);
            f.instances.push_back(
                box({x, y, 30}, {0.3f, 0.3f, 0.3f}, {k, 1 - k, 0.5f, 1}, static_cast<MeshId>(i % c.meshes)));
        }
        draw(renderer, f);
        EXPECT_EQ(renderer.stats().instancesDrawn, c.objects);
        EXPECT_EQ(renderer.stats().sceneDrawCalls, c.meshes);
        if (c.meshes == 1) {
            if (totalForOneMesh < 0) totalForOneMesh = renderer.stats().drawCalls;
            EXPECT_EQ(renderer.stats().drawCalls, totalForOneMesh);
        }
    }
}

TEST(RendererScene, HalfTransparentBoxBlendsOverTheBackground) {
    TONVIA_REQUIRE_GL();
    RenderFrame f = baseFrame();
    // Over black the sum is simple: 0.5 * 1 + 0.5 * 0 = 0.5, or 128 of 255.
    f.camera.background = Color::black();
    MeshInstance b = box({0, 0, 3}, Vector3::one(), {1, 1, 1, 0.5f});
    b.material.lit = false;
    f.instances.push_back(b);
    Rgba8 got = draw(renderer, f).at(kCx, kCy);
    EXPECT_TRUE(near(got, {128, 128, 128, 255}, 2)) << got;
}

// The back box is wider than the front one, so both cover the centre pixel. Blue goes down first:
// 0.5 over black. Red then covers half of that, leaving 0.5 red and 0.25 blue, or 128, 0, 64.
// Drawn near to far the result would be 64, 0, 128, and if the front box blocked the back one by
// depth the blue would be missing altogether.
TEST(RendererScene, TransparentBoxesDoNotHideWhatIsBehindThem) {
    TONVIA_REQUIRE_GL();
    RenderFrame f = baseFrame();
    f.camera.background = Color::black();
    MeshInstance front = box({0, 0, 3}, Vector3::one(), {1, 0, 0, 0.5f});
    MeshInstance back = box({0, 0, 6}, {3, 3, 1}, {0, 0, 1, 0.5f});
    front.material.lit = back.material.lit = false;
    f.instances = {front, back};  // nearest first: the renderer must still draw far to near
    Rgba8 got = draw(renderer, f).at(kCx, kCy);
    EXPECT_TRUE(near(got, {128, 0, 64, 255}, 3)) << got;
}

TEST(RendererScene, ResolutionScaleDrawsTheSceneSmallerAndStretchesIt) {
    TONVIA_REQUIRE_GL();
    RenderFrame f = baseFrame();
    // The two axes get different scales so that mixing them up is caught: 160 * 0.5 = 80 wide and
    // 120 * 0.25 = 30 high. The picture read back is still the full window size.
    f.resolutionScale = {0.5f, 0.25f};
    f.instances.push_back(box({0, 0, 4}, Vector3::one(), Color::white()));
    PixelBuffer px = draw(renderer, f);
    EXPECT_TRUE(renderer.stats().offscreenScene);
    EXPECT_EQ(renderer.stats().sceneWidth, GlHarness::kWidth / 2);
    EXPECT_EQ(renderer.stats().sceneHeight, GlHarness::kHeight / 4);
    EXPECT_EQ(px.width, GlHarness::kWidth);
    EXPECT_TRUE(near(px.at(kCx, kCy), toRgba8(Color::white()), 2)) << px.at(kCx, kCy);
    EXPECT_TRUE(near(px.at(1, 1), toRgba8(kBackground), 2)) << px.at(1, 1);
}

TEST(RendererScene, FullScaleWithoutPostDrawsStraightToTheWindow) {
    TONVIA_REQUIRE_GL();
    draw(renderer, baseFrame());
    EXPECT_FALSE(renderer.stats().offscreenScene);
    // An unscaled scene reports the window's own width, not the size of a target left from an
    // earlier scaled frame.
    EXPECT_EQ(renderer.stats().sceneWidth, GlHarness::kWidth);
}

// With nothing in view the picture is the background alone: bloom and FXAA would not change it,
// so it goes straight to the window, unless the background itself is bright enough to bloom.
TEST(RendererScene, AnEmptyViewSkipsThePostPassesUnlessTheBackgroundBlooms) {
    TONVIA_REQUIRE_GL();
    struct Case {
        const char* name;
        Color background;
        bool offscreen;
    };
    const Case cases[] = {{"dim", kBackground, false}, {"bright", {0.95f, 0.5f, 0.5f, 1}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderFrame plain = baseFrame();
        plain.camera.background = c.background;
        // Differs from the plain frame only in its post settings, so any difference in the two
        // pictures comes from the passes.
        RenderFrame post = plain;
        post.quality.bloom = post.quality.fxaa = true;
        // The dim background peaks at 0.3 and stays below this, while the bright one has 0.95 in
        // red and passes it. Red alone is enough to make the view bloom.
        post.quality.bloomThreshold = 0.9f;
        PixelBuffer without = draw(renderer, plain);
        // Drawn last, so the stats checked below belong to the frame that asks for bloom and FXAA.
        PixelBuffer with = draw(renderer, post);
        EXPECT_EQ(renderer.stats().offscreenScene, c.offscreen);
        EXPECT_EQ(renderer.stats().bloomPass, c.offscreen);
        if (!c.offscreen) {
            EXPECT_EQ(with.rgba, without.rgba);
        }
    }
}

// The passes a level in the content directory's quality.json is expected to run. The index and
// name are checked together, so reordering the levels in that file fails here too.
struct QualityCase {
    int index;
    const char* name;
    bool shadows, bloom, fxaa;
};

TEST(RendererScene, EachQualityLevelRunsItsPasses) {
    TONVIA_REQUIRE_GL();
    auto settings = QualitySettings::load(std::string(TONVIA_CONTENT_DIR) + "/quality.json");
    ASSERT_TRUE(settings);
    const QualityCase cases[] = {
        {0, "Low", false, false, false},
        {1, "Medium", false, false, false},
        {2, "High", true, true, false},
        {3, "Ultra", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RenderFrame f = baseFrame();
        f.quality = settings->level(c.index);
        EXPECT_EQ(f.quality.name, c.name);
        // A slanted light over a floor with a box on it gives the shadow pass something to cast,
        // so zero casters can only mean the pass was off.
        f.light.direction = {0.3f, -1, 0.4f};
        f.instances.push_back(box({0, -1, 6}, {10, 0.2f, 10}, Color::white()));
        f.instances.push_back(box({0, 0, 6}, Vector3::one(), Color::red()));
        draw(renderer, f);
        const RenderStats& s = renderer.stats();
        EXPECT_EQ(s.shadowPass, c.shadows);
        EXPECT_EQ(s.bloomPass, c.bloom);
        EXPECT_EQ(s.fxaaPass, c.fxaa);
        EXPECT_EQ(s.shadowDrawCalls > 0, c.shadows);
        EXPECT_EQ(s.shadowCasters > 0, c.shadows);
    }
}

// Looking straight down on a floor with a block above it, lit from the side so the shadow
// falls beside the block, where the camera can see it.
RenderFrame shadowScene(bool shadows) {
    RenderFrame f = baseFrame();
    f.camera.position = {0, 10, 0};
    // Looking straight down, the usual up vector would be parallel to the view direction, so
    // forward is used as up. World +X then runs to the right of the picture and +Z to its top.
    f.camera.rotation = Quaternion::lookRotation(Vector3::down(), Vector3::forward());
    // The light falls at 45 degrees, so a shadow moves one metre sideways for each metre of drop.
    // The block spans y 1 to 3 and the floor's top is at -0.9, which puts the shadow from x = 0.9
    // to x = 4.9.
    f.light.direction = {1, -1, 0};
    f.ambient = {0.2f, 0.2f, 0.2f, 1};
    f.quality.shadows = shadows;
    f.quality.shadowResolution = 1024;
    f.quality.shadowDistance = 40;
    f.instances.push_back(box({0, -1, 0}, {30, 0.2f, 30}, {0.5f, 0.5f, 0.5f, 1}));
    f.instances.push_back(box({0, 2, 0}, {2, 2, 2}, {0.5f, 0.5f, 0.5f, 1}));
    return f;
}

TEST(RendererScene, ShadowMapDarkensTheFloorBesideTheBlock) {
    TONVIA_REQUIRE_GL();
    PixelBuffer off = draw(renderer, shadowScene(false));
    PixelBuffer on = draw(renderer, shadowScene(true));
    // Both buffers are copies already taken; the stats now describe the second frame, the one with
    // shadows on.
    ASSERT_TRUE(renderer.stats().shadowPass);
    // x = +3 m on the floor lies in the shadow, x = -5 m in the open.
    const int shadowX = kCx + 29, openX = kCx - 48;
    EXPECT_LT(on.at(shadowX, kCy).r + 40, off.at(shadowX, kCy).r)
        << on.at(shadowX, kCy) << off.at(shadowX, kCy);
    EXPECT_TRUE(near(on.at(openX, kCy), off.at(openX, kCy), 2)) << on.at(openX, kCy) << off.at(openX, kCy);
    // In full shadow only the ambient light is left: 0.5 * 0.2 = 0.1 per channel.
    EXPECT_TRUE(near(on.at(shadowX, kCy), toRgba8(Color{0.1f, 0.1f, 0.1f, 1}), 3)) << on.at(shadowX, kCy);
}

TEST(RendererScene, BloomSpillsLightAroundBrightEmissiveBoxes) {
    TONVIA_REQUIRE_GL();
    auto scene = [](bool bloom) {
        RenderFrame f = baseFrame();
        f.camera.background = Color::black();
        f.quality.bloom = bloom;
        f.quality.bloomThreshold = 0.9f;
        f.quality.bloomIntensity = 1;
        // The material is black so that the light adds nothing and the brightness comes from the
        // emission alone, well above the threshold. The face covers about 5.5 pixels either side
        // of the centre.
        MeshInstance b = box({0, 0, 5}, {0.5f, 0.5f, 0.5f}, Color::black());
        b.material.emission = {4, 4, 4, 1};
        f.instances.push_back(b);
        return f;
    };
    PixelBuffer plain = draw(renderer, scene(false));
    PixelBuffer glow = draw(renderer, scene(true));
    EXPECT_TRUE(renderer.stats().bloomPass);
    const int besideX = kCx + 9;  // a few pixels clear of the box's edge
    // Without bloom the spot must be pure black, which proves that the light found there in the
    // second picture is spill and not the box itself.
    EXPECT_EQ(plain.at(besideX, kCy).r, 0);
    EXPECT_GT(glow.at(besideX, kCy).r, 10);
    // Values above 1 clamp to full white in the window; bloom must not dim the source.
    EXPECT_EQ(glow.at(kCx, kCy).r, 255);
}

// Mean hue (degrees, weighted by saturation) and mean saturation of a pixel block, HSV.
struct HueStats {
    double hue = 0, saturation = 0;
};

// The block runs from x0, y0 up to but not including x1, y1. An empty block gives zero for both
// figures.
HueStats hueOf(const PixelBuffer& px, int x0, int y0, int x1, int y1) {
    double x = 0, y = 0, sat = 0;
    int n = 0;
    for (int py = y0; py < y1; ++py)
        for (int pxx = x0; pxx < x1; ++pxx) {
            Rgba8 c = px.at(pxx, py);
            double r = c.r / 255.0, g = c.g / 255.0, b = c.b / 255.0;
            double mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
            double s = mx > 0 ? d / mx : 0, h = 0;
            if (d > 0) {
                if (mx == r)
                    h = 60 * std::fmod((g - b) / d + 6, 6);
                else if (mx == g)
                    h = 60 * ((b - r) / d + 2);
                else
                    h = 60 * ((r - g) / d + 4);
            }
            x += s * std::cos(h * 3.14159265 / 180);
            y += s * std::sin(h * 3.14159265 / 180);
            sat += s;
            ++n;
        }
    double h = std::atan2(y, x) * 180 / 3.14159265;
    // atan2 answers from -180 to 180, so negative angles are moved up into 0 to 360.
    return {h < 0 ? h + 360 : h, n ? sat / n : 0};
}

// The level's trail in front of the white track, lit as the levels light it: at Ultra the track's
// glow falls all over the trail, and the trail's own lit top is brighter than 1 in red.
TEST(RendererScene, BloomKeepsABrightTrailsHueAndSaturation) {
    TONVIA_REQUIRE_GL();
    auto settings = QualitySettings::load(std::string(TONVIA_CONTENT_DIR) + "/quality.json");
    ASSERT_TRUE(settings);
    const Color trailColour{1, 0.42f, 0.32f, 1};
    auto scene = [&](int quality) {
        RenderFrame f = baseFrame();
        f.quality = settings->level(quality);
        f.ambient = {0.45f, 0.45f, 0.5f, 1};
        // The white track is wider than the trail and behind it, so its glow comes from all round
        // the trail.
        f.instances.push_back(box({0, 0, 9}, {6, 6, 0.2f}, Color::white()));
        MeshInstance trail = box({0, 0, 6}, {1.5f, 1.5f, 1.5f}, trailColour);
        // Red adds up to 1 * (1 + 0.45) + 0.3 = 1.75 and is cut to 1 at Low, while green and blue
        // stay below 1. That alone moves the hue to about 22 degrees.
        trail.material.emission = {0.3f, 0.1f, 0.06f, 1};
        f.instances.push_back(trail);
        return f;
    };
    PixelBuffer low = draw(renderer, scene(0));
    PixelBuffer ultra = draw(renderer, scene(3));
    ASSERT_TRUE(renderer.stats().bloomPass);
    // The trail's face covers about 26 pixels round the centre; its middle 16 by 16.
    HueStats l = hueOf(low, kCx - 8, kCy - 8, kCx + 8, kCy + 8);
    HueStats u = hueOf(ultra, kCx - 8, kCy - 8, kCx + 8, kCy + 8);
    std::printf("trail at Low: hue %.1f sat %.2f; at Ultra: hue %.1f sat %.2f\n", l.hue, l.saturation, u.hue,
                u.saturation);
    // The material's own hue is 8.8 degrees. Low clips the lit red channel at 1 and so drifts
    // towards orange; Ultra must not drift further, nor pale.
    EXPECT_NEAR(u.hue, 8.8, 5.0);
    // Low's drift is the limit, so the test follows the content's lighting instead of a fixed
    // number.
    EXPECT_LE(std::fabs(u.hue - 8.8), std::fabs(l.hue - 8.8));
    EXPECT_GT(u.saturation, 0.85 * l.saturation);
    // The track round it stays as white as at Low (the ambient's blue tint shows at Ultra).
    Rgba8 track = ultra.at(kCx - 25, kCy);
    EXPECT_TRUE(near(track, low.at(kCx - 25, kCy), 10)) << track << low.at(kCx - 25, kCy);
}

TEST(RendererScene, FxaaSoftensHardEdges) {
    TONVIA_REQUIRE_GL();
    auto scene = [](bool fxaa) {
        RenderFrame f = baseFrame();
        // The base background's red is about 26, which the grey test below would count; black
        // keeps both sides of the edge out of its range.
        f.camera.background = Color::black();
        f.quality.fxaa = fxaa;
        MeshInstance b = box({0, 0, 4}, {1.5f, 1.5f, 1.5f}, Color::white());
        b.material.lit = false;
        // Rolled by 30 degrees so that the edges cross the pixel grid at a slant and make steps
        // for FXAA to smooth. Upright edges would line up with the pixels.
        b.model = Matrix4x4::trs({0, 0, 4}, Quaternion::euler(0, 0, 30), {1.5f, 1.5f, 1.5f});
        f.instances.push_back(b);
        return f;
    };
    auto grey = [](Rgba8 c) { return c.r > 20 && c.r < 235; };
    PixelBuffer hard = draw(renderer, scene(false));
    PixelBuffer soft = draw(renderer, scene(true));
    EXPECT_TRUE(renderer.stats().fxaaPass);
    // Without FXAA a pixel is either box or background. This also means the window itself must not
    // be multisampled.
    EXPECT_EQ(test::countPixels(hard, 0, 0, hard.width, hard.height, grey), 0);
    EXPECT_GT(test::countPixels(soft, 0, 0, soft.width, soft.height, grey), 20);
}

TEST(RendererScene, EveryMeshDrawsSomethingInItsColour) {
    TONVIA_REQUIRE_GL();
    // Walks the enum by number, so the ids must run from 0 without gaps up to Count.
    for (int m = 0; m < static_cast<int>(MeshId::Count); ++m) {
        SCOPED_TRACE(std::string(meshName(static_cast<MeshId>(m))));
        RenderFrame f = baseFrame();
        MeshInstance b = box({0, 0, 3}, Vector3::one(), Color::green(), static_cast<MeshId>(m));
        b.material.lit = false;
        // Tilted about two axes, since a flat mesh lying level would be seen edge-on from this
        // camera and cover next to nothing.
        b.model = Matrix4x4::trs({0, 0, 3}, Quaternion::euler(20, 30, 0), Vector3::one());
        f.instances.push_back(b);
        PixelBuffer px = draw(renderer, f);
        int green =
            test::countPixels(px, 0, 0, px.width, px.height, [](Rgba8 c) { return c.g > 250 && c.r < 5; });
        EXPECT_GT(green, 200);
    }
}

TEST(RendererScene, ParticleBurstsAreDrawnUntilTheyExpire) {
    TONVIA_REQUIRE_GL();
    // Particles outlive a frame in the shared renderer, so leftovers from another test would upset
    // the counts.
    renderer.clearParticles();
    ParticleBurst burst;
    burst.origin = {0, 0, 5};
    burst.count = 40;
    burst.lifetime = 0.5f;
    burst.speed = 1;
    burst.color = Color::green();
    renderer.emit(burst);
    EXPECT_EQ(renderer.particleCount(), 40);
    renderer.update(0.1f);
    PixelBuffer px = draw(renderer, baseFrame());
    EXPECT_EQ(renderer.stats().particlesDrawn, 40);
    // The frame has no boxes, so this single call is the whole burst.
    EXPECT_EQ(renderer.stats().sceneDrawCalls, 1);
    EXPECT_GT(test::countPixels(px, 0, 0, px.width, px.height, [](Rgba8 c) { return c.g > 250 && c.r < 5; }),
              0);
    // The age reaches 1.1 s against a lifetime of 0.5 s, so all of them are gone after this one
    // step.
    renderer.update(1.0f);
    EXPECT_EQ(renderer.particleCount(), 0);
    draw(renderer, baseFrame());
    EXPECT_EQ(renderer.stats().particlesDrawn, 0);
}

TEST(RendererScene, ScreenshotWritesAPngOfTheFrame) {
    TONVIA_REQUIRE_GL();
    RenderFrame f = baseFrame();
    f.instances.push_back(box({0, 0, 4}, Vector3::one(), Color::white()));
    renderer.render(f);
    std::string path = tempPath("screenshot_test.png");
    // Removes a file left by an earlier run, which could otherwise pass for this one's output.
    std::remove(path.c_str());
    ASSERT_TRUE(renderer.screenshot(path));
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The signature takes 8 bytes and the IHDR chunk 25 (length 4, type 4, data 13, checksum 4).
    // This must be an ASSERT, because the reads below index into those bytes.
    ASSERT_GT(bytes.size(), 33u);
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_TRUE(std::equal(signature, signature + 8, bytes.begin()));
    // PNG stores integers with the highest byte first. The width follows the signature, the chunk
    // length and the type, so it starts at 8 + 4 + 4 = 16.
    auto be32 = [&](std::size_t at) {
        return (bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3];
    };
    EXPECT_EQ(be32(16), GlHarness::kWidth);   // IHDR width
    EXPECT_EQ(be32(20), GlHarness::kHeight);  // IHDR height
    std::remove(path.c_str());
}

TEST(RendererScene, ScreenshotToAnUnwritablePathFailsWithAWarning) {
    TONVIA_REQUIRE_GL();
    renderer.render(baseFrame());
    // Capture starts after the render, so the one line counted comes from the failed screenshot.
    LogCapture log;
    EXPECT_FALSE(renderer.screenshot("/nonexistent-dir/for/sure/shot.png"));
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(RendererScene, ZeroSizedFrameDrawsNothing) {
    TONVIA_REQUIRE_GL();
    RenderFrame f = baseFrame();
    f.width = 0;
    f.instances.push_back(box({0, 0, 4}, Vector3::one(), Color::white()));
    renderer.render(f);
    // The render call must still reset the counters; the box would otherwise have been drawn,
    // being in full view.
    EXPECT_EQ(renderer.stats().drawCalls, 0);
    EXPECT_TRUE(renderer.readPixels().empty());
}

// Does not use the shared harness, because asking for it would make its context current and
// creation would then succeed. Later tests are unharmed: the harness makes its own context current
// again whenever it is fetched.
TEST(RendererScene, CreatingWithoutACurrentContextFailsWithOneError) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto window = Window::create(32, 32, "short-lived");
    if (!window) GTEST_SKIP() << "no window can be created here";
    window.reset();  // takes its context, the current one, with it
    LogCapture log;
    EXPECT_EQ(Renderer::create(), nullptr);
    EXPECT_EQ(log.count(LogLevel::Error, "Renderer: no OpenGL context is current; create the Window first"),
              1);
    EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
}  // namespace engine
