#include "engine/core/Engine.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

// Built on the first call, so code in other files can install hooks during start-up whatever the
// order of static initialisation.
Engine& Engine::instance() {
    static Engine e;
    return e;
}

const char* Engine::phaseName(Phase p) {
    switch (p) {
        case Phase::Input:
            return "input";
        case Phase::ActivateScenes:
            return "activateScenes";
        case Phase::Start:
            return "start";
        case Phase::FixedSteps:
            return "fixedSteps";
        case Phase::Update:
            return "update";
        case Phase::Routines:
            return "routines";
        case Phase::LateUpdate:
            return "lateUpdate";
        case Phase::Destroy:
            return "destroy";
        case Phase::AudioAndRender:
            return "audioAndRender";
        case Phase::Count:
            break;
    }
    return "?";
}

void Engine::frame(double wallSeconds) {
    // With no hook the frame moves by the wall time and is not music-locked.
    FrameClock clock{wallSeconds, false};
    if (hooks_.frameClock) clock = hooks_.frameClock(wallSeconds);
    Time::beginFrame(clock.seconds, clock.musicLocked);
    // One clock read between two phases ends the one and starts the next.
    auto mark = std::chrono::steady_clock::now();
    // Must directly follow the phase it names. Until a phase ends, its entry still holds the
    // previous frame's time.
    auto lap = [this, &mark](Phase p) {
        const auto now = std::chrono::steady_clock::now();
        phaseTimes_[static_cast<std::size_t>(p)] = std::chrono::duration<double>(now - mark).count();
        mark = now;
    };
    inputPhase();
    lap(Phase::Input);
    activateScenesPhase();
    lap(Phase::ActivateScenes);
    startPhase();
    lap(Phase::Start);
    fixedStepsPhase();
    lap(Phase::FixedSteps);
    updatePhase();
    lap(Phase::Update);
    routinesPhase();
    lap(Phase::Routines);
    lateUpdatePhase();
    lap(Phase::LateUpdate);
    destroyPhase();
    lap(Phase::Destroy);
    audioAndRenderPhase(wallSeconds);
    lap(Phase::AudioAndRender);
}

void Engine::inputPhase() {
    if (hooks_.platformEvents) hooks_.platformEvents();
    if (hooks_.beginInput) hooks_.beginInput();
}

void Engine::activateScenesPhase() {
    if (hooks_.activateScenes) hooks_.activateScenes();
}

void Engine::startPhase() { World::current().startPhase(); }

void Engine::fixedStepsPhase() {
    accumulator_ += Time::deltaTime();
    const double step = Time::kFixedDeltaTime;
    // A hair of slack so 0.02 s of frames in binary floating point still makes one step. A frame
    // runs at most a third of a second of steps: after a long stall (or at a huge time scale) the
    // rest is dropped rather than stepping for ever to catch up.
    int steps = 0;
    while (accumulator_ + 1e-9 >= step) {
        if (++steps > kMaxFixedStepsPerFrame) {
            accumulator_ = std::fmod(accumulator_, step);
            break;
        }
        accumulator_ -= step;
        Time::beginFixedStep();
        World::current().fixedUpdatePhase();
        if (hooks_.physicsStep) hooks_.physicsStep(Time::kFixedDeltaTime);
        Time::endFixedStep();
    }
}

void Engine::updatePhase() { World::current().updatePhase(); }

void Engine::routinesPhase() { RoutineScheduler::current().step(); }

void Engine::lateUpdatePhase() { World::current().lateUpdatePhase(); }

void Engine::destroyPhase() { World::current().flushDestroyed(); }

void Engine::audioAndRenderPhase(double wallSeconds) {
    // The wall time, not the frame's: the device kept playing through a stall.
    const auto started = std::chrono::steady_clock::now();
    if (hooks_.audioUpdate) hooks_.audioUpdate(std::max(0.0, wallSeconds));
    audioSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (hooks_.render) hooks_.render();
}

void Engine::reset() {
    World::current().destroyAll();
    RoutineScheduler::current().clear();
    for (auto& r : hooks_.onReset) r();
    Time::reset();
    accumulator_ = 0;
}

}  // namespace engine
