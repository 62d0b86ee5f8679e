// How long a big level takes to load: 5,000 objects with two components each, in 100 groups,
// every object pointing at its group and naming a shared material. Timed as parse alone,
// build + wake alone, and the whole load both ways the game does it. Peak memory is read from
// the kernel (VmHWM) around the first load of the run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/data/Material.h"
#include "engine/data/SceneFile.h"
#include "engine/data/SceneManager.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace {

// Carries a number, a vector and a reference to another object, so a load has to resolve a link
// between objects as well as read plain values. It has no behaviour of its own.
class BenchMover : public engine::Behaviour {
public:
    // The quoted names are the keys that the JSON written by Content uses, so renaming one here
    // means changing the scene and template text too.
    static void describe(engine::TypeBuilder<BenchMover>& t) {
        t.field("speed", &BenchMover::speed)
            .field("axis", &BenchMover::axis)
            .field("group", &BenchMover::group);
    }
    float speed = 0;
    engine::Vector3 axis;
    engine::Ref<engine::SceneObject> group;
};
TONVIA_TEST_COMPONENT(BenchMover);

// Covers the other kinds of value: a string that differs for each object in Bench.json, an
// integer, a colour and an asset reference.
class BenchLook : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<BenchLook>& t) {
        t.field("label", &BenchLook::label)
            .field("count", &BenchLook::count)
            .field("tint", &BenchLook::tint)
            .field("material", &BenchLook::material);
    }
    std::string label;
    int count = 0;
    engine::Color tint;
    // Every object in the generated files names the same asset, materials/Bench.
    std::shared_ptr<engine::Material> material;
};
TONVIA_TEST_COMPONENT(BenchLook);

constexpr int kGroups = 100;
// 100 * (49 + 1) = 5,000. The group objects have only an id and a position; the 49 children hold
// the components.
constexpr int kPerGroup = 49;          // + the group itself: 5,000 objects
constexpr int kTemplateCopies = 1000;  // of a 5-object template: 5,000 objects

// Writes the content tree to a temporary directory and makes it the scene manager's content root.
// The object's lifetime is the directory's: the destructor deletes the tree.
struct Content {
    std::filesystem::path root;
    Content() {
        // The process id keeps two runs at the same time from sharing, and deleting, one
        // directory.
        root = std::filesystem::temp_directory_path() / ("tonvia-scene-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "scenes");
        std::filesystem::create_directories(root / "materials");
        std::filesystem::create_directories(root / "templates/bench");
        // The temporary stream closes at the end of the statement, so the file is complete on disk
        // before anything loads it.
        std::ofstream(root / "materials/Bench.json") << R"({"color": [0.9, 0.9, 0.85, 1]})";

        std::string s = R"({"name": "Bench", "render": {"fog": true, "fogEnd": 60}, "objects": [)";
        for (int g = 0; g < kGroups; ++g) {
            std::string gid = "g" + std::to_string(g);
            // Only the very first group goes without a leading comma. Children can always start
            // with one, because their group's entry comes before them.
            s += (g ? ",\n" : "\n") + std::string(R"({"id": ")") + gid + R"(", "position": [0, 0, )" +
                 std::to_string(g * 10) + "]}";
            for (int i = 0; i < kPerGroup; ++i) {
                std::string id = gid + "_" + std::to_string(i);
                // For g = 3 and i = 30 this gives id g3_30 under parent g3, position [2, 0.5, 30]
                // (30 % 7 = 2) and a turn of 450 % 360 = 90 degrees.
                s += ",\n{\"id\": \"" + id + "\", \"parent\": \"" + gid + "\", \"position\": [" +
                     std::to_string(i % 7) + ", 0.5, " + std::to_string(i) + "], \"rotation\": [0, " +
                     std::to_string(i * 15 % 360) + ", 0], \"scale\": [1, 1, 1], \"components\": [" +
                     R"({"type": "BenchMover", "speed": 2.5, "axis": [0, 1, 0], "group": {"ref": ")" + gid +
                     R"("}}, {"type": "BenchLook", "label": ")" + id + R"(", "count": )" + std::to_string(i) +
                     R"(, "tint": [1, 0.5, 0.25, 1], "material": {"asset": "materials/Bench"}}]})";
            }
        }
        s += "\n]}\n";
        std::ofstream(root / "scenes/Bench.json") << s;

        // Three levels deep: gem holds a and b, which hold c and d. The mover's ref names the
        // template's own root.
        std::ofstream(root / "templates/bench/Gem.json") << R"({"objects": [
            {"id": "gem", "scale": [0.5, 0.5, 0.5], "components": [
                {"type": "BenchMover", "speed": 1, "axis": [0, 1, 0], "group": {"ref": "gem"}}]},
            {"id": "a", "parent": "gem", "components": [{"type": "BenchLook", "material": {"asset": "materials/Bench"}}]},
            {"id": "b", "parent": "gem", "components": [{"type": "BenchLook", "material": {"asset": "materials/Bench"}}]},
            {"id": "c", "parent": "a"},
            {"id": "d", "parent": "b"}]})";
        std::string c = R"({"objects": [)";
        // Each copy gives just an id, the template and a position: copy 4 is gem4 at [1, 0.5, 4].
        for (int i = 0; i < kTemplateCopies; ++i)
            c += (i ? ",\n" : "\n") + std::string(R"({"id": "gem)") + std::to_string(i) +
                 R"(", "template": "bench/Gem", "position": [)" + std::to_string(i % 3) + ", 0.5, " +
                 std::to_string(i) + "]}";
        c += "\n]}\n";
        std::ofstream(root / "scenes/Copies.json") << c;
        engine::SceneManager::instance().setContentRoot(root);
    }
    ~Content() {
        std::error_code ec;
        // The error_code overload reports failure without throwing a filesystem error, which would
        // end the program if it left a destructor.
        std::filesystem::remove_all(root, ec);
    }
};

const Content& content() {
    // Built on the first call and kept until the program exits. Each benchmark calls this first,
    // so any one of them can be run alone through a filter.
    static Content c;
    return c;
}

// kB from /proc/self/status.
long statusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    // The key must start the line and include its colon; stol then skips the padding and stops at
    // the unit. With no matching line the result is -1.
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::string(key).size()));
    return -1;
}

// Runs first, so the process has not yet grown its heap on an earlier load: the peak (VmHWM)
// growth is what one load of the level costs, the JSON document and the parsed data included.
void BM_FirstLoadMemory(benchmark::State& state) {
    // Generates the files before the baselines are read, so their cost stays out of the figures.
    content();
    engine::Engine::instance().reset();
    // "5" resets the peak to the current size, so writing the file above does not hide the load.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long rssBefore = statusKb("VmRSS:");
    const long peakBefore = statusKb("VmHWM:");
    long rssLoaded = 0;
    for (auto _ : state) {
        std::string error;
        if (!engine::SceneManager::instance().loadFile("scenes/Bench.json", &error))
            state.SkipWithError(error.c_str());
        // Read while the scene is still loaded; the reset below comes after this and the peak are
        // taken.
        rssLoaded = statusKb("VmRSS:");
    }
    const long peakAfter = statusKb("VmHWM:");
    engine::Engine::instance().reset();
    state.counters["objects"] = double(kGroups * (kPerGroup + 1));
    state.counters["peak_growth_MB"] = double(peakAfter - peakBefore) / 1024.0;
    state.counters["rss_with_scene_MB"] = double(rssLoaded - rssBefore) / 1024.0;
    state.counters["rss_after_reset_MB"] = double(statusKb("VmRSS:") - rssBefore) / 1024.0;
}
// One iteration only: a second load could reuse heap the first had already grown, and would no
// longer show the cost of a first load.
BENCHMARK(BM_FirstLoadMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SceneParse(benchmark::State& state) {
    content();
    for (auto _ : state) {
        std::string error;
        // The result goes out of scope inside the loop, so destroying it is part of the time.
        auto data = engine::SceneFile::parse("scenes/Bench.json", error);
        if (!data) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(data);
    }
    state.counters["objects"] = kGroups * (kPerGroup + 1);
}
BENCHMARK(BM_SceneParse)->Unit(benchmark::kMillisecond);

void BM_SceneBuildAndWake(benchmark::State& state) {
    content();
    std::string error;
    // Parsed once outside the timed loop; every iteration builds from this same data.
    auto data = engine::SceneFile::parse("scenes/Bench.json", error);
    if (!data) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::World& world = engine::World::current();
    for (auto _ : state) {
        // A new list each pass, so no pointer from before a reset is carried over.
        std::vector<engine::SceneObject*> roots;
        if (!engine::SceneFile::build(*data, roots, error)) state.SkipWithError(error.c_str());
        // build only hands back the roots; finishing their construction is a separate call for
        // each one, and is timed with it.
        for (auto* r : roots) world.finishConstruction(*r);
        state.PauseTiming();
        engine::Engine::instance().reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SceneBuildAndWake)->Unit(benchmark::kMillisecond);

void loadBench(benchmark::State& state, const char* file, bool async) {
    content();
    engine::SceneManager& sm = engine::SceneManager::instance();
    // The loop resets only after a load, so the first one needs its own clean start.
    engine::Engine::instance().reset();
    for (auto _ : state) {
        if (async) {
            auto load = sm.loadFileAsync(file);
            // Blocks until the worker has parsed. Without it the single frame below could run too
            // early, and the activation would be missed.
            load->waitForParse();
            engine::Engine::instance().frame(1.0 / 60);
            // Checked after the frame, so an error raised during activation can be seen as well as
            // one from the parse.
            if (load->failed()) state.SkipWithError(load->error().c_str());
        } else {
            std::string error;
            if (!sm.loadFile(file, &error)) state.SkipWithError(error.c_str());
        }
        state.PauseTiming();
        engine::Engine::instance().reset();
        state.ResumeTiming();
    }
    // Holds for both files: 100 groups of 50, or 1,000 copies of 5.
    state.counters["objects"] = 5000;
}

// Parse + build + wake; the reset after each is not timed.
void BM_SceneLoadSync(benchmark::State& state) { loadBench(state, "scenes/Bench.json", false); }
BENCHMARK(BM_SceneLoadSync)->Unit(benchmark::kMillisecond);

// The same through the worker thread and one frame's activation point.
void BM_SceneLoadAsync(benchmark::State& state) { loadBench(state, "scenes/Bench.json", true); }
BENCHMARK(BM_SceneLoadAsync)->Unit(benchmark::kMillisecond);

// 1,000 copies of a five-object template: the parse reads the template once.
void BM_SceneLoadTemplateCopies(benchmark::State& state) { loadBench(state, "scenes/Copies.json", false); }
BENCHMARK(BM_SceneLoadTemplateCopies)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
