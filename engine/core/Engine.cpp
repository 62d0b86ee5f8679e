#include "engine/core/Engine.h"

#include <algorithm>
#include <chrono>

#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace engine {

namespace {
class PhaseTimer {
public:
    explicit PhaseTimer(double& out) : out_(out), start_(std::chrono::steady_clock::now()) {}
    ~PhaseTimer() { out_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }

private:
    double& out_;
    std::chrono::steady_clock::time_point start_;
};
}  // namespace

Engine& Engine::instance() {
    static Engine e;
    return e;
}

const char* Engine::phaseName(Phase p) {
    switch (p) {
        case Phase::Input: return "input";
        case Phase::ActivateScenes: return "activateScenes";
        case Phase::Start: return "start";
        case Phase::FixedSteps: return "fixedSteps";
        case Phase::Update: return "update";
        case Phase::Routines: return "routines";
        case Phase::LateUpdate: return "lateUpdate";
        case Phase::Destroy: return "destroy";
        case Phase::AudioAndRender: return "audioAndRender";
        case Phase::Count: break;
    }
    return "?";
}

#define TONVIA_TIMED(phase) PhaseTimer timer_(phaseTimes_[static_cast<std::size_t>(Phase::phase)])

void Engine::frame(double wallSeconds) {
    FrameClock clock{wallSeconds, false};
    if (hooks_.frameClock) clock = hooks_.frameClock(wallSeconds);
    Time::beginFrame(clock.seconds, clock.musicLocked);
    inputPhase();
    activateScenesPhase();
    startPhase();
    fixedStepsPhase();
    updatePhase();
    routinesPhase();
    lateUpdatePhase();
    destroyPhase();
    audioAndRenderPhase(wallSeconds);
}

void Engine::inputPhase() {
    TONVIA_TIMED(Input);
    if (hooks_.platformEvents) hooks_.platformEvents();
    Input::beginFrame();
}

void Engine::activateScenesPhase() {
    TONVIA_TIMED(ActivateScenes);
    if (hooks_.activateScenes) hooks_.activateScenes();
}

void Engine::startPhase() {
    TONVIA_TIMED(Start);
    World::current().startPhase();
}

void Engine::fixedStepsPhase() {
    TONVIA_TIMED(FixedSteps);
    accumulator_ += Time::deltaTime();
    const double step = Time::kFixedDeltaTime;
    // A hair of slack so 0.02 s of frames in binary floating point still makes one step.
    while (accumulator_ + 1e-9 >= step) {
        accumulator_ -= step;
        Time::beginFixedStep();
        World::current().fixedUpdatePhase();
        if (hooks_.physicsStep) hooks_.physicsStep(Time::kFixedDeltaTime);
        Time::endFixedStep();
    }
}

void Engine::updatePhase() {
    TONVIA_TIMED(Update);
    World::current().updatePhase();
}

void Engine::routinesPhase() {
    TONVIA_TIMED(Routines);
    RoutineScheduler::current().step();
}

void Engine::lateUpdatePhase() {
    TONVIA_TIMED(LateUpdate);
    World::current().lateUpdatePhase();
}

void Engine::destroyPhase() {
    TONVIA_TIMED(Destroy);
    World::current().flushDestroyed();
}

void Engine::audioAndRenderPhase(double wallSeconds) {
    TONVIA_TIMED(AudioAndRender);
    // The wall time, not the frame's: the device kept playing through a stall.
    if (hooks_.audioUpdate) hooks_.audioUpdate(std::max(0.0, wallSeconds));
    if (hooks_.render) hooks_.render();
}

#undef TONVIA_TIMED

void Engine::reset() {
    World::current().destroyAll();
    RoutineScheduler::current().clear();
    for (auto& r : hooks_.onReset) r();
    Time::reset();
    Input::reset();
    accumulator_ = 0;
}

}  // namespace engine
