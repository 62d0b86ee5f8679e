#pragma once

#include <cstdint>

namespace engine {

// Frame time. deltaTime is the frame's duration, capped at 1/3 s, times the time scale; inside
// fixedUpdate it reads the fixed step. The duration is the wall clock's, or, while a scene's main
// music plays, the music's own advance (see Engine::FrameClock): then a stall longer than the
// cap is paid back over the next frames, at most the cap each, so the game never falls behind
// what is heard.
class Time {
public:
    static constexpr float kMaxFrameDuration = 1.0f / 3.0f;
    static constexpr float kFixedDeltaTime = 0.02f;
    // The fastest the game may run; beyond it a frame would be mostly skipped physics.
    static constexpr float kMaxTimeScale = 100.0f;

    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    static double unscaledTimeAsDouble();
    static float fixedDeltaTime() { return kFixedDeltaTime; }
    static float fixedTime();
    static float timeScale();
    static void setTimeScale(float scale);
    static std::int64_t frameCount();
    static int targetFrameRate();
    static void setTargetFrameRate(int fps);
    static bool inFixedStep();
    // Whether this frame's time came from the main music.
    static bool musicLocked();
    // Music time of past stalls still to be added to coming frames.
    static double catchUpSeconds();

    // Engine side.
    static void beginFrame(double seconds, bool musicLocked = false);
    static void beginFixedStep();
    static void endFixedStep();
    static void reset();
};

}  // namespace engine
