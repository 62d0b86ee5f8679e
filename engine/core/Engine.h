#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// The frame loop. Each phase is one named call with its own timer; modules that live above the
// core (scene loading, physics, audio, rendering) plug into their phase through a hook.
class Engine {
public:
    enum class Phase {
        Input,
        ActivateScenes,
        Start,
        FixedSteps,
        Update,
        Routines,
        LateUpdate,
        Destroy,
        AudioAndRender,
        Count
    };

    // How far a frame moves the game, asked at its very start.
    struct FrameClock {
        double seconds = 0;
        bool musicLocked = false;  // seconds come from the music; a stall is caught up, not lost
    };

    struct Hooks {
        // How far the game moves this frame: what the main music moved in the last audio update,
        // while it plays, else the wall time. Unset: the wall time.
        std::function<FrameClock(double wallSeconds)> frameClock;
        std::function<void()> platformEvents;  // feeds Input before the frame's input is taken
        std::function<void()> beginInput;  // takes this frame's input (the input module sits above the core)
        std::function<void()> activateScenes;     // finished scene loads
        std::function<void(float)> physicsStep;   // one step, then contact reactions
        std::function<void(double)> audioUpdate;  // at the frame's end, with its wall seconds
        std::function<void()> render;
        // Modules that keep state of their own clear it when the engine is reset.
        std::vector<std::function<void()>> onReset;
    };

    static Engine& instance();

    // Runs one frame that took `wallSeconds` of wall time since the last one.
    void frame(double wallSeconds);

    Hooks& hooks() { return hooks_; }
    // Seconds each phase took in the last frame.
    const std::array<double, static_cast<std::size_t>(Phase::Count)>& phaseTimes() const {
        return phaseTimes_;
    }
    static const char* phaseName(Phase p);
    // Of the last frame's AudioAndRender phase, the seconds the audio update took.
    double audioSeconds() const { return audioSeconds_; }

    // Back to a blank world: objects, routines, time and input (tests, tonvia-sim).
    void reset();

private:
    void inputPhase();
    void activateScenesPhase();
    void startPhase();
    void fixedStepsPhase();
    static constexpr int kMaxFixedStepsPerFrame = 17;  // a third of a second of 0.02 s steps
    void updatePhase();
    void routinesPhase();
    void lateUpdatePhase();
    void destroyPhase();
    void audioAndRenderPhase(double wallSeconds);

    Hooks hooks_;
    double accumulator_ = 0;
    std::array<double, static_cast<std::size_t>(Phase::Count)> phaseTimes_{};
    double audioSeconds_ = 0;
};

}  // namespace engine
