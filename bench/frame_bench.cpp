// Frame cost through the scene glue at 1280x720 on an offscreen window: scene objects walked
// into a RenderFrame, the HUD laid out and drawn, then the renderer. A level-like scene at each
// quality level, draw calls against objects and materials in view, and a 20,000-box level of
// which about 1,500 boxes are in view, with the walk on its own so its share shows.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/data/Material.h"
#include "engine/math/Random.h"
#include "engine/modules/EngineModules.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualityState.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"

namespace {

using namespace engine;

// The window, the timed draws and the separate scene walk share this one size, so every benchmark
// here sees the same 16:9 view.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// Shared by the benchmarks and filled in by main before any of them runs. gSystem is built on a
// reference to *gRenderer, so it has to go first at teardown.
std::unique_ptr<Window> gWindow;
std::unique_ptr<Renderer> gRenderer;
std::unique_ptr<RenderSystem> gSystem;

std::shared_ptr<Material> material(Color color, Color emission = Color::black()) {
    auto m = std::make_shared<Material>();
    m->color = color;
    m->emission = emission;
    return m;
}

// A null parent makes a root object. Position and scale are local, but the parents used here,
// Track and Scenery, are never moved after creation, so callers pass path coordinates straight in.
// The material is shared rather than copied per object, which keeps the number of distinct
// materials under the caller's control.
SceneObject* meshObject(const char* name, Transform* parent, MeshId mesh, Vector3 position, Vector3 scale,
                        const std::shared_ptr<Material>& mat, Quaternion rotation = Quaternion::identity()) {
    SceneObject* o = SceneObject::create(name, parent);
    o->transform().setLocalPosition(position);
    o->transform().setLocalRotation(rotation);
    o->transform().setLocalScale(scale);
    MeshRenderer* mr = o->addComponent<MeshRenderer>();
    mr->mesh = mesh;
    mr->setSharedMaterial(mat);
    return o;
}

void cameraAndLight(Vector3 position, Vector3 lookAt, float fogEnd) {
    SceneObject* cam = SceneObject::create("Main Camera");
    cam->setTag("MainCamera");
    cam->transform().setPosition(position);
    cam->transform().lookAt(lookAt);
    Camera* c = cam->addComponent<Camera>();
    c->fieldOfView = 55;
    c->farClipPlane = 400;
    c->backgroundColor = {0.93f, 0.76f, 0.8f, 1};
    SceneObject* sun = SceneObject::create("Sun");
    sun->transform().setEulerAngles({55, 20, 0});
    sun->addComponent<Light>();
    // Fog takes the camera's background colour, so distant boxes fade into the backdrop instead of
    // ending at a visible edge. The callers' fog ends, 60 and 300, both lie inside the far plane
    // of 400.
    RenderSettings::setFog(true);
    RenderSettings::setFogColor(c->backgroundColor);
    RenderSettings::setFogStartDistance(12);
    RenderSettings::setFogEndDistance(fogEnd);
    RenderSettings::setAmbientLight({0.45f, 0.42f, 0.5f, 1});
}

// Both anchors and the pivot get the same point, so `size` is the rectangle's own size and
// `position` is its offset from that point of the parent. "Gems" with anchor {0, 1} and position
// {40, -20} has its top-left corner 40 right of and 20 below the canvas's. The parent must not be
// null, as its transform is read.
RectTransform* uiRect(const char* name, SceneObject* parent, Vector2 anchor, Vector2 position, Vector2 size) {
    SceneObject* o = World::current().createObject(name, &parent->transform(), true);
    auto* rt = o->transformAs<RectTransform>();
    rt->setAnchorMin(anchor);
    rt->setAnchorMax(anchor);
    rt->setPivot(anchor);
    rt->setAnchoredPosition(position);
    rt->setSizeDelta(size);
    return rt;
}

// The level HUD's shape: counters, a progress bar, the pause button, the gem and crown ticks.
void hud() {
    SceneObject* canvas = World::current().createObject("Canvas", nullptr, true);
    Canvas* c = canvas->addComponent<Canvas>();
    c->referenceResolution = {1920, 1080};
    auto text = [&](const char* name, Vector2 anchor, Vector2 pos, const char* s) {
        Text* t = uiRect(name, canvas, anchor, pos, {360, 90})->sceneObject().addComponent<Text>();
        t->setText(s);
        t->fontSize = 48;
    };
    text("Gems", {0, 1}, {40, -20}, "3/10");
    text("Crowns", {1, 1}, {-40, -20}, "1/3");
    text("Percent", {0.5f, 1}, {0, -20}, "42%");
    Image* bar = uiRect("Bar", canvas, {0.5f, 1}, {0, -120}, {800, 18})->sceneObject().addComponent<Image>();
    bar->type = ImageType::Filled;
    bar->fillAmount = 0.42f;
    bar->color = {1, 0.85f, 0.3f, 1};
    Image* pause =
        uiRect("Pause", canvas, {1, 0}, {-40, 40}, {120, 120})->sceneObject().addComponent<Image>();
    pause->sprite = "circle";
    for (int i = 0; i < 3; ++i) {
        // Stars start at x = 40, 150 and 260; at 100 wide that leaves gaps of 10.
        RectTransform* at = uiRect("Star", canvas, {0, 0}, {40.0f + 110 * float(i), 40}, {100, 100});
        Image* star = at->sceneObject().addComponent<Image>();
        star->sprite = "star";
    }
}

// `objects` is the world's whole object count, so it also takes in the parents, camera, sun, gems,
// crowns, line and HUD, and comes out above the `boxes` asked for.
struct Level {
    int objects = 0;
};

// Tiles zig-zagging between +Z and +X under one track object, pillars under them, scenery
// around, gems and crowns above, a line behind the cube; `boxes` scene objects in all.
Level buildLevel(int boxes, int tiles, std::uint64_t seed) {
    // The benchmark library may call a benchmark function several times while it settles on an
    // iteration count. Clearing the world first stops levels piling up, and the fixed seed
    // rebuilds the same layout. Adding or reordering rng calls below changes the scene and makes
    // timings incomparable with earlier ones.
    Engine::instance().reset();
    Random rng(seed);
    auto tileMat = material({0.95f, 0.9f, 0.85f, 1});
    auto pillarMat = material({0.55f, 0.45f, 0.6f, 1});
    auto sceneryMat = material({0.7f, 0.5f, 0.65f, 1});
    auto gemMat = material({0.3f, 0.9f, 1, 1}, {0.4f, 1.2f, 1.4f, 1});
    auto crownMat = material({1, 0.8f, 0.2f, 1}, {0.6f, 0.45f, 0.1f, 1});
    auto lineMat = material({0.2f, 0.2f, 0.25f, 1});

    SceneObject* track = SceneObject::create("Track");
    std::vector<Vector3> path;
    Vector3 at{};
    bool alongZ = true;
    // Each tile is recorded before the step, so a turn neither repeats nor skips a cell: a first
    // run of 6 fills z = 0 to 5 and leaves `at` at z = 6, where the +X run begins. The inner size
    // check cuts the last run short so that exactly `tiles` are made. Later code reads path[5], so
    // `tiles` must be at least 6.
    while (static_cast<int>(path.size()) < tiles) {
        int run = rng.range(6, 18);
        for (int i = 0; i < run && static_cast<int>(path.size()) < tiles; ++i) {
            path.push_back(at);
            at += alongZ ? Vector3::forward() : Vector3::right();
        }
        alongZ = !alongZ;
    }
    int made = 0;
    for (Vector3 p : path) {
        // A tile 0.4 high, lowered by 0.2, has its top face at y = 0.
        meshObject("Tile", &track->transform(), MeshId::Cube, p + Vector3(0, -0.2f, 0), {1, 0.4f, 1},
                   tileMat);
        ++made;
    }
    SceneObject* scenery = SceneObject::create("Scenery");
    // Counting goes on from the tiles, so scenery fills only the remainder: 3000 boxes with 1000
    // tiles leaves 2000 pillars and rocks.
    while (made < boxes) {
        // Passing size() as the upper bound relies on the integer range leaving that bound out.
        Vector3 p = path[static_cast<std::size_t>(rng.range(0, static_cast<int>(path.size())))];
        if (rng.value() < 0.35f) {
            float h = rng.range(3.0f, 9.0f);
            // The centre is placed so that the top meets the tile's underside at -0.4 whatever the
            // height: h = 6 puts the centre at -3.4 and the foot at -6.4.
            meshObject("Pillar", &scenery->transform(), MeshId::Cube, p + Vector3(0, -0.4f - h * 0.5f, 0),
                       {0.8f, h, 0.8f}, pillarMat);
        } else {
            // Braces make the three random draws happen in x, y, z order; as parenthesised
            // constructor arguments their order would be up to the compiler.
            Vector3 off{rng.range(-14.0f, 14.0f), rng.range(-6.0f, 5.0f), rng.range(-14.0f, 14.0f)};
            // Moves rocks away from the chosen tile in x: 0.5 becomes 3.0 and -1 becomes -3.5.
            // Only that tile is considered, so a rock can still land near another part of the
            // path.
            if (std::abs(off.x) < 2.5f) off.x += off.x < 0 ? -2.5f : 2.5f;
            float s = rng.range(0.5f, 2.5f);
            meshObject("Rock", &scenery->transform(), MeshId::Cube, p + off, {s, s, s}, sceneryMat,
                       Quaternion::euler(0, rng.range(0.0f, 90.0f), 0));
        }
        ++made;
    }
    // Gems sit on tiles 8, 31, 54 and so on. The first index divisible by 5 is 100, which puts the
    // first crown on tile 104; the bounds check covers that four-tile lead near the end of the
    // path. None of these count towards `made`.
    for (std::size_t i = 8; i < path.size(); i += 23) {
        meshObject("Gem", nullptr, MeshId::Gem, path[i] + Vector3(0, 0.8f, 0), {0.5f, 0.7f, 0.5f}, gemMat);
        if (i % 5 == 0 && i + 4 < path.size())
            meshObject("Crown", nullptr, MeshId::Crown, path[i + 4] + Vector3(0, 0.9f, 0), {0.7f, 0.5f, 0.7f},
                       crownMat);
    }
    // The first run is at least 6 tiles along +Z, so tiles 0 to 5 are in a straight line and these
    // segments, one unit long in z, need no rotation. They end at tile 5, under the cube.
    for (std::size_t i = 1; i < 6; ++i)
        meshObject("Line", nullptr, MeshId::Cube, (path[i - 1] + path[i]) * 0.5f + Vector3(0, 0.1f, 0),
                   {0.15f, 0.05f, 1}, lineMat);
    Vector3 player = path[5] + Vector3(0, 0.5f, 0);
    meshObject("Cube", nullptr, MeshId::Cube, player, {0.6f, 0.6f, 0.6f}, lineMat);
    cameraAndLight(player + Vector3(-5, 7, -6), player + Vector3(2, 0, 2), 60);
    hud();
    return {static_cast<int>(World::current().objectCount())};
}

// Call this after drawing: it reads what the renderer and the last scene walk recorded, outside
// the timed loop.
void report(benchmark::State& state) {
    const RenderStats& s = gRenderer->stats();
    state.counters["drawCalls"] = s.drawCalls;
    state.counters["sceneCalls"] = s.sceneDrawCalls;
    state.counters["uiCalls"] = s.uiDrawCalls;
    state.counters["inView"] = s.instancesDrawn;
    state.counters["culled"] = s.instancesCulled;
    state.counters["renderers"] = gSystem->scene().lastWalk().meshRenderers;
}

// The glue and the GPU both: each frame waits for the GPU so the time is the whole frame's.
void drawFrames(benchmark::State& state) {
    gSystem->draw(kWidth, kHeight, 1.0f / 60);  // targets, glyphs and sprites made once, untimed
    // Drains the warm-up frame's GPU work so the first timed frame doesn't pay for it.
    gRenderer->waitIdle();
    for (auto _ : state) {
        gSystem->draw(kWidth, kHeight, 1.0f / 60);
        gRenderer->waitIdle();
    }
    report(state);
}

void BM_LevelFrame(benchmark::State& state) {
    Level level = buildLevel(3000, 1000, 7);
    // Set before drawFrames, so whatever the new level makes on first use falls in the untimed
    // warm-up draw.
    QualityState::setLevel(static_cast<int>(state.range(0)));
    state.SetLabel(QualityState::current().name);
    drawFrames(state);
    state.counters["objects"] = level.objects;
}
// Wall time is used because waiting for the GPU need not show up as CPU time.
BENCHMARK(BM_LevelFrame)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

// Objects in view against meshes and materials: draw calls follow the meshes alone.
void BM_DrawCallsAgainstObjects(benchmark::State& state) {
    Engine::instance().reset();
    int n = static_cast<int>(state.range(0));
    int materials = static_cast<int>(state.range(1));
    int meshes = static_cast<int>(state.range(2));
    std::vector<std::shared_ptr<Material>> mats;
    for (int i = 0; i < materials; ++i)
        mats.push_back(material({float(i) / float(materials), 0.5f, 0.6f, 1}));
    const MeshId kinds[] = {MeshId::Cube, MeshId::Gem, MeshId::Crown, MeshId::Sphere};
    // The smallest square grid that holds n: 5000 gives 71, since 70 * 70 is only 4900. For n =
    // 100 the side is 10, and box 37 is in column 7, row 3, at x = 3.2, y = -1.8.
    int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    for (int i = 0; i < n; ++i) {
        float x = (static_cast<float>(i % side) / static_cast<float>(side) - 0.5f) * 16;
        float y = (static_cast<float>(i / side) / static_cast<float>(side) - 0.5f) * 9;
        // `meshes` must be 1 to 4 to stay within `kinds`. Mesh and material cycle independently,
        // so 4 meshes with 50 materials give 100 distinct pairs.
        meshObject("Box", nullptr, kinds[i % meshes], {x, y, 5}, {0.05f, 0.05f, 0.05f},
                   mats[static_cast<std::size_t>(i % materials)]);
    }
    cameraAndLight({0, 0, -10}, {0, 0, 5}, 300);
    // One fixed level, so rows differ only in their arguments.
    QualityState::setLevel(1);
    drawFrames(state);
    state.counters["objects"] = n;
    state.counters["materials"] = materials;
    state.counters["meshes"] = meshes;
}
// Arguments are objects, materials, meshes. The 5000-object rows change one of the last two at a
// time.
BENCHMARK(BM_DrawCallsAgainstObjects)
    ->Args({100, 1, 1})
    ->Args({1000, 1, 1})
    ->Args({5000, 1, 1})
    ->Args({5000, 50, 1})
    ->Args({5000, 50, 4})
    ->Args({20000, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->UseRealTime();

// Scenery dense enough that the fogged view of the long level holds about 1,500 boxes.
constexpr int kLongLevelTiles = 950;

void BM_TwentyThousandBoxes(benchmark::State& state) {
    Level level = buildLevel(20000, kLongLevelTiles, 11);
    QualityState::setLevel(static_cast<int>(state.range(0)));
    state.SetLabel(QualityState::current().name);
    drawFrames(state);
    state.counters["objects"] = level.objects;
}
BENCHMARK(BM_TwentyThousandBoxes)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

// The scene walk alone for the long level: what the glue adds before the renderer culls.
void BM_SceneWalkTwentyThousand(benchmark::State& state) {
    buildLevel(20000, kLongLevelTiles, 11);
    // A walker of its own, with the frame reused between iterations and nothing drawn, so no GPU
    // work enters the time.
    SceneRenderer walker;
    RenderFrame frame;
    for (auto _ : state) {
        walker.buildFrame(frame, kWidth, kHeight);
        benchmark::DoNotOptimize(frame.instances.data());
    }
    state.counters["visited"] = walker.lastWalk().objectsVisited;
    state.counters["renderers"] = walker.lastWalk().meshRenderers;
}
BENCHMARK(BM_SceneWalkTwentyThousand)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

}  // namespace

int main(int argc, char** argv) {
    // The final 0 keeps a driver already set in the environment. This has to come before the
    // window is created.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    EngineModules::install();
    registerGameTypes();
    gWindow = Window::create(kWidth, kHeight, "frame bench");
    // A failed window leaves gRenderer null too, so one check covers both failures. The exit code
    // stays 0, so a machine without a context doesn't count as a failure.
    if (gWindow) gRenderer = Renderer::create();
    if (!gRenderer) {
        std::fprintf(stderr, "frame_bench: no OpenGL 3.3 context here, nothing to measure\n");
        return 0;
    }
    Screen::setWindow(gWindow.get());
    gSystem = std::make_unique<RenderSystem>(*gRenderer);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Teardown runs from dependents to owners: scene objects, the system that refers to the
    // renderer, then the renderer while its window still exists. Screen is given null before the
    // window goes, as it was handed a raw pointer.
    Engine::instance().reset();
    gSystem.reset();
    Screen::setWindow(nullptr);
    gRenderer.reset();
    gWindow.reset();
    return 0;
}
