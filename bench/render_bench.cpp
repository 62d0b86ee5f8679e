// Frame cost of the renderer on llvmpipe through an offscreen 1280x720 window: a track-like
// level at each quality level, draw calls against objects in view, and a long level of 20,000
// boxes of which about 1,500 survive culling. `--screenshot-dir=DIR` also writes one PNG of
// the track per quality level, to eyeball what is being timed.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Random.h"
#include "engine/platform/Window.h"
#include "engine/render/DrawBatcher.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"

namespace {

using namespace engine;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// Scenery dense enough that the fogged view of the long level holds about 1,500 boxes.
constexpr int kLongLevelTiles = 950;

// Benchmark functions receive only their state, so the window and renderer are shared through
// these globals. The benchmarks use gRenderer without a null check, relying on main to return
// early when creation fails.
std::unique_ptr<Window> gWindow;
std::unique_ptr<Renderer> gRenderer;

// The first path.size() instances are the tiles, in path order; fill boxes, gems, crowns and the
// trail follow.
struct Track {
    std::vector<Vector3> path;  // tile centres, in running order
    std::vector<MeshInstance> instances;
};

// Only colour is set on the material; callers change emission or lighting on the returned copy.
MeshInstance instance(MeshId mesh, Vector3 p, Vector3 scale, Color color,
                      Quaternion r = Quaternion::identity()) {
    MeshInstance m;
    m.mesh = mesh;
    m.material.color = color;
    m.model = Matrix4x4::trs(p, r, scale);
    return m;
}

// A zig-zag of tiles turning between +Z and +X, pillars under it, scenery boxes around it,
// gems and crowns above it, a trail of thin segments behind the start, `boxes` in all along
// `tiles` tiles.
Track buildTrack(int boxes, int tiles, std::uint64_t seed) {
    Track t;
    // All random choices come from this one generator in sequence, so adding, removing or
    // reordering a draw changes everything placed after it, and with it the scene being timed.
    Random rng(seed);
    const Color tile{0.95f, 0.9f, 0.85f, 1}, pillar{0.55f, 0.45f, 0.6f, 1}, scenery{0.7f, 0.5f, 0.65f, 1};
    Vector3 at{0, 0, 0};
    bool alongZ = true;
    // Both loops check the count, so the last run is cut short and the path has exactly `tiles`
    // entries.
    while (static_cast<int>(t.path.size()) < tiles) {
        int run = rng.range(6, 18);
        for (int i = 0; i < run && static_cast<int>(t.path.size()) < tiles; ++i) {
            t.path.push_back(at);
            // The step is taken before the direction flips, so a corner tile opens the next run:
            // after six tiles at z 0 to 5, the next run starts at z 6 and goes on along x.
            at += alongZ ? Vector3::forward() : Vector3::right();
        }
        alongZ = !alongZ;
    }
    // A tile is 0.4 high with its centre 0.2 down, which puts its top face exactly at path height.
    for (Vector3 p : t.path)
        t.instances.push_back(instance(MeshId::Cube, p + Vector3(0, -0.2f, 0), {1, 0.4f, 1}, tile));
    // Tiles count towards `boxes`: 3000 boxes over 1000 tiles leaves 2000 to fill here. Gems,
    // crowns and the trail come on top, 57 more for that track.
    while (static_cast<int>(t.instances.size()) < boxes) {
        Vector3 p = t.path[static_cast<std::size_t>(rng.range(0, static_cast<int>(t.path.size())))];
        if (rng.value() < 0.35f) {
            // The pillar's top meets the underside of the tile at -0.4 whatever its height: with h
            // = 4 the centre is at -2.4 and it spans -4.4 to -0.4.
            float h = rng.range(3.0f, 9.0f);
            t.instances.push_back(
                instance(MeshId::Cube, p + Vector3(0, -0.4f - h * 0.5f, 0), {0.8f, h, 0.8f}, pillar));
        } else {
            Vector3 off{rng.range(-14.0f, 14.0f), rng.range(-6.0f, 5.0f), rng.range(-14.0f, 14.0f)};
            // Boxes too near their tile in x are pushed outwards on their own side: 1 becomes 3.5,
            // -1 becomes -3.5, and 0 goes to 2.5.
            if (std::abs(off.x) < 2.5f) off.x += off.x < 0 ? -2.5f : 2.5f;
            float s = rng.range(0.5f, 2.5f);
            t.instances.push_back(instance(MeshId::Cube, p + off, {s, s, s}, scenery,
                                           Quaternion::euler(0, rng.range(0.0f, 90.0f), 0)));
        }
    }
    for (std::size_t i = 8; i < t.path.size(); i += 23) {
        MeshInstance gem = instance(MeshId::Gem, t.path[i] + Vector3(0, 0.8f, 0), {0.5f, 0.7f, 0.5f},
                                    {0.3f, 0.9f, 1.0f, 1}, Quaternion::euler(0, 30, 0));
        gem.material.emission = {0.4f, 1.2f, 1.4f, 1};
        t.instances.push_back(gem);
        // Gems sit at tiles 8, 31, 54 and so on, and every fifth one brings a crown: the gem at
        // 100 puts one over tile 104. Near the path's end the crown falls back to the gem's own
        // tile.
        if (i % 5 == 0) {
            MeshInstance crown =
                instance(MeshId::Crown, t.path[i + 4 < t.path.size() ? i + 4 : i] + Vector3(0, 0.9f, 0),
                         {0.7f, 0.5f, 0.7f}, {1.0f, 0.8f, 0.2f, 1});
            crown.material.emission = {0.6f, 0.45f, 0.1f, 1};
            t.instances.push_back(crown);
        }
    }
    // The line the cube leaves behind it: short, thin, unlit segments.
    for (std::size_t i = 1; i < 6 && i < t.path.size(); ++i) {
        // Segments are 1 long in z and need no rotation, because the first run has at least six
        // tiles and these lie between tiles 0 and 5.
        Vector3 mid = (t.path[i - 1] + t.path[i]) * 0.5f + Vector3(0, 0.1f, 0);
        MeshInstance seg = instance(MeshId::Cube, mid, {0.15f, 0.05f, 1.0f}, {1, 1, 1, 1});
        seg.material.lit = false;
        t.instances.push_back(seg);
    }
    return t;
}

// The track must have at least one tile, as an empty path would be indexed out of range. Its
// instances are copied, so the player's cube is added to the frame alone and a shared track stays
// unchanged.
RenderFrame trackFrame(const Track& t, const QualityLevel& quality, float fogEnd) {
    RenderFrame f;
    f.width = kWidth;
    f.height = kHeight;
    Vector3 player = t.path[std::min<std::size_t>(5, t.path.size() - 1)] + Vector3(0, 0.5f, 0);
    f.camera.position = player + Vector3(-5, 7, -6);
    // The look direction works out as (7, -7, 8): down from behind the player and ahead along both
    // running directions.
    f.camera.rotation = Quaternion::lookRotation((player + Vector3(2, 0, 2)) - f.camera.position);
    f.camera.fieldOfView = 55;
    f.camera.farClip = 400;
    f.fog = {true, {0.93f, 0.76f, 0.8f, 1}, 12, fogEnd};
    // The background takes the fog's colour, so that boxes fading out at the fog's end blend into
    // it.
    f.camera.background = f.fog.color;
    f.light.direction = {0.35f, -1, 0.5f};
    f.ambient = {0.45f, 0.42f, 0.5f, 1};
    f.quality = quality;
    f.instances = t.instances;
    MeshInstance cube = instance(MeshId::Cube, player, {0.6f, 0.6f, 0.6f}, {0.2f, 0.2f, 0.25f, 1});
    f.instances.push_back(cube);
    return f;
}

UiDrawList hud() {
    UiDrawList ui;
    ui.addRect({0, 0, kWidth, 64}, {0, 0, 0, 1}, 0, 0.25f);
    ui.addText({24, 0, 400, 64}, "Gems 3/10", 30, Color::white(), TextAlign::Left);
    ui.addText({0, 0, kWidth, 64}, "42%", 36, Color::white(), TextAlign::Center);
    // The fill fraction matches the 42% label: 168 of the bar's 400 pixels.
    ui.addFilledImage({440, 28, 400, 10}, 0, {1, 0.85f, 0.3f, 1}, UiFill::Horizontal, 0.42f);
    ui.addRect({kWidth - 88, 8, 64, 48}, {1, 1, 1, 1}, 12, 0.8f);
    ui.addText({kWidth - 88, 8, 64, 48}, "II", 28, {0.2f, 0.2f, 0.25f, 1}, TextAlign::Center);
    return ui;
}

// Built on first use and kept for the whole process, so references to its levels stay valid while
// a benchmark runs.
const QualitySettings& quality() {
    static QualitySettings q = QualitySettings::defaults();
    return q;
}

// Read once after the loop: these are the renderer's figures as the last frame left them, not
// averages computed here.
void report(benchmark::State& state) {
    const RenderStats& s = gRenderer->stats();
    state.counters["drawCalls"] = s.drawCalls;
    state.counters["sceneCalls"] = s.sceneDrawCalls;
    state.counters["inView"] = s.instancesDrawn;
    state.counters["culled"] = s.instancesCulled;
    state.counters["cpu_ms"] = s.cpuMilliseconds;
}

void renderFrames(benchmark::State& state, const RenderFrame& frame, const UiDrawList& ui) {
    gRenderer->render(frame, ui);  // targets and glyphs are made on the first frame, not timed
    gRenderer->waitIdle();
    // Waiting inside the loop makes each iteration pay for its own frame's drawing, rather than
    // leaving work queued for the next.
    for (auto _ : state) {
        gRenderer->render(frame, ui);
        gRenderer->waitIdle();
    }
    report(state);
}

void BM_TrackFrame(benchmark::State& state) {
    // Static, because the library may call this function several times while it settles on an
    // iteration count, and the track need not be rebuilt. writeScreenshots uses the same
    // arguments, so its pictures show this scene.
    static const Track track = buildTrack(3000, 1000, 7);
    const QualityLevel& level = quality().level(static_cast<int>(state.range(0)));
    state.SetLabel(level.name);
    renderFrames(state, trackFrame(track, level, 60), hud());
}
// The argument is the quality level. Real time is used because llvmpipe rasterises on worker
// threads, whose work the calling thread's CPU time would miss.
BENCHMARK(BM_TrackFrame)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

// Every cube in view and in one material: the scene's draw calls must not move.
void BM_DrawCallsAgainstObjectsInView(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    RenderFrame f;
    f.width = kWidth;
    f.height = kHeight;
    f.camera.position = {0, 0, -10};
    f.quality = quality().level(1);
    // The smallest square grid that holds n: 1000 gives 32 columns, with the last box in row 31,
    // column 7. Positions are scaled to a 16 by 9 area, so more boxes pack closer instead of
    // spreading out of view.
    int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    for (int i = 0; i < n; ++i) {
        float x = (static_cast<float>(i % side) / static_cast<float>(side) - 0.5f) * 16;
        float y = (static_cast<float>(i / side) / static_cast<float>(side) - 0.5f) * 9;
        f.instances.push_back(
            instance(MeshId::Cube, {x, y, 5}, {0.05f, 0.05f, 0.05f}, {0.9f, 0.4f, 0.3f, 1}));
    }
    renderFrames(state, f, UiDrawList{});
    state.counters["objects"] = n;
}
BENCHMARK(BM_DrawCallsAgainstObjectsInView)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->UseRealTime();

// A long level: 20,000 boxes, the fog's end keeps about 1,500 of them.
void BM_LongLevelFrame(benchmark::State& state) {
    static const Track track = buildTrack(20000, kLongLevelTiles, 11);
    const QualityLevel& level = quality().level(static_cast<int>(state.range(0)));
    state.SetLabel(level.name);
    renderFrames(state, trackFrame(track, level, 60), hud());
}
BENCHMARK(BM_LongLevelFrame)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

// The CPU side alone: culling and packing the long level.
void BM_CullLongLevel(benchmark::State& state) {
    // The same arguments as in BM_LongLevelFrame, so both benchmarks see the same level.
    static const Track track = buildTrack(20000, kLongLevelTiles, 11);
    RenderFrame f = trackFrame(track, quality().level(1), 60);
    Vector3 fwd = f.camera.rotation * Vector3::forward(), up = f.camera.rotation * Vector3::up();
    // No renderer takes part here, so the view-projection matrix is built by hand; 16:9 matches
    // the 1280x720 frame and must follow it if that changes.
    Matrix4x4 vp = Matrix4x4::perspective(f.camera.fieldOfView, 16.0f / 9.0f, 0.3f, f.camera.farClip) *
                   Matrix4x4::lookTo(f.camera.position, fwd, up);
    DrawBatcher b;
    for (auto _ : state) {
        // Building the frustum is timed too, but the frame and its instance list were made before
        // the loop. The fog's end serves as the cull distance, 60 here, far short of the camera's
        // far clip of 400.
        b.begin(Frustum(vp), f.camera.position, f.fog.end);
        b.add(f.instances);
        b.finish();
        benchmark::DoNotOptimize(b.instances().data());
    }
    state.counters["inView"] = b.drawn();
    state.counters["culled"] = b.culled();
}
BENCHMARK(BM_CullLongLevel)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

void writeScreenshots(const std::string& dir) {
    static const Track track = buildTrack(3000, 1000, 7);
    for (int i = 0; i < QualitySettings::kLevelCount; ++i) {
        RenderFrame f = trackFrame(track, quality().level(i), 60);
        gRenderer->render(f, hud());
        gRenderer->screenshot(dir + "/track_" + quality().level(i).name + ".png");
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The final 0 keeps a driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    gWindow = Window::create(kWidth, kHeight, "render bench");
    // Either creation failing leaves gRenderer null, and the exit code is still 0, so a machine
    // without a suitable context does not count as a failed run.
    if (gWindow) gRenderer = Renderer::create();
    if (!gRenderer) {
        std::fprintf(stderr, "render_bench: no OpenGL 3.3 context here, nothing to measure\n");
        return 0;
    }
    // Our own flag is taken out before the library parses the arguments; the program name stays
    // first, as Initialize expects. Screenshots are written during this pass, before any benchmark
    // runs.
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const char* flag = "--screenshot-dir=";
        if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0)
            writeScreenshots(argv[i] + std::strlen(flag));
        else
            rest.push_back(argv[i]);
    }
    int n = static_cast<int>(rest.size());
    benchmark::Initialize(&n, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Released in the reverse of creation, so the renderer goes while its window still exists.
    gRenderer.reset();
    gWindow.reset();
    return 0;
}
