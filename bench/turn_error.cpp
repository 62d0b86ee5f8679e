// Where a tap turns the cube, against where the cube was at the tap's moment: a turn that waits
// for the frame that sees the tap lands up to one frame of travel late; one placed at the tap's
// own time should land on the ideal corner whatever the frame rate.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/SceneFile.h"
#include "engine/data/Template.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/modules/EngineModules.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "game/GameTypes.h"
#include "game/level/CubeController.h"
#include "game/level/skins.h"

namespace {

constexpr float kSpeed = 12;
constexpr int kGround = 8;
constexpr int kTaps = 40;
// The event clock's reading at the run's time 0, as a platform's clock is never at 0.
constexpr double kClockBase = 100.0;

std::shared_ptr<engine::Template> segmentTemplate() {
    nlohmann::json j = {{"objects",
                         {{{"id", "root"},
                           {"name", "Body"},
                           {"components", {{{"type", "BoxCollider"}}, {{"type", "MeshRenderer"}}}}}}}};
    std::string error;
    auto data = engine::SceneFile::parseJson(j, "bench/Body", engine::SceneFile::Kind::Template, error);
    return std::make_shared<engine::Template>(data);
}

struct Errors {
    double mean = 0, max = 0;
};

// One run of kTaps turns at `fps`; taps fall at uneven moments between frames.
Errors run(double fps, bool timed) {
    static const bool installed = [] {
        engine::EngineModules::install();
        registerGameTypes();
        return true;
    }();
    (void)installed;
    engine::Engine::instance().reset();
    engine::SceneObject* ground = engine::SceneObject::create("Ground");
    ground->setLayer(kGround);
    ground->transform().setPosition({0, -0.5f, 0});
    ground->addComponent<engine::BoxCollider>()->setSize({4000, 1, 4000});

    engine::SceneObject* obj = engine::SceneObject::create("Cube");
    obj->setActive(false);
    obj->transform().setPosition({0, 0.5f, 0});
    obj->addComponent<engine::BoxCollider>();
    auto* rb = obj->addComponent<engine::RigidBody>();
    rb->setIsKinematic(true);
    obj->addComponent<engine::MeshRenderer>();
    obj->addComponent<skins>()->body = segmentTemplate();
    auto* cube = obj->addComponent<CubeController>();
    cube->cubeSpeed = kSpeed;
    cube->distFromGround = 0.6f;
    cube->groundLayer = engine::LayerMask::layer(kGround);
    obj->setActive(true);

    const double dt = 1.0 / fps;
    engine::Engine::instance().frame(dt);
    cube->StartMovement();
    const engine::Vector3 start = obj->transform().position();
    bool alongX = (cube->turnLoop - 1) % 2 != 0;  // the heading StartMovement's turn took

    // The ideal corners follow from the tap times alone.
    double t = 0;  // run time of the cube's position now
    double lastTap = 0;
    engine::Vector3 ideal = start;
    bool idealAlongX = alongX;
    Errors e;
    for (int k = 0; k < kTaps; ++k) {
        const double tap = lastTap + 0.35 + 0.173 * std::fmod(k * 0.618034, 1.0);
        ideal = ideal + (idealAlongX ? engine::Vector3(1, 0, 0) : engine::Vector3(0, 0, 1)) *
                            float(kSpeed * (tap - lastTap));
        idealAlongX = !idealAlongX;
        lastTap = tap;
        // Frames until the one whose poll sees the tap.
        while (t + dt < tap) {
            engine::Input::setEventClock(kClockBase + t + dt);
            engine::Engine::instance().frame(dt);
            t += dt;
        }
        const engine::Vector3 before = obj->transform().position();
        engine::Input::pressMouse(0, {}, timed ? kClockBase + tap : 0);
        engine::Input::setEventClock(kClockBase + t + dt);
        engine::Engine::instance().frame(dt);
        t += dt;
        engine::Input::releaseMouse(0, {});
        const engine::Vector3 after = obj->transform().position();
        // The corner lies on the old heading's line and the new one's.
        const engine::Vector3 corner =
            alongX ? engine::Vector3(after.x, 0.5f, before.z) : engine::Vector3(before.x, 0.5f, after.z);
        alongX = !alongX;
        const double err = std::hypot(corner.x - ideal.x, corner.z - ideal.z);
        e.mean += err / kTaps;
        e.max = std::max(e.max, err);
        // The next error is measured from this corner, so one slip is not counted again.
        ideal = corner;
    }
    engine::Engine::instance().reset();
    return e;
}

void BM_TurnError(benchmark::State& state) {
    engine::Log::setMinimumLevel(engine::LogLevel::Error);
    const double fps = double(state.range(0));
    const bool timed = state.range(1) != 0;
    Errors e;
    for (auto _ : state) e = run(fps, timed);
    state.counters["mean_error_units"] = e.mean;
    state.counters["max_error_units"] = e.max;
    state.SetLabel(timed ? "event-timed" : "frame-bound");
}
BENCHMARK(BM_TurnError)->ArgsProduct({{30, 60, 144}, {0, 1}})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
