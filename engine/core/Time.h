#pragma once

#include <cstdint>

namespace engine {

// Frame time. deltaTime is the frame's wall duration, capped at 1/3 s, times the time scale;
// inside fixedUpdate it reads the fixed step.
class Time {
public:
    static constexpr float kMaxFrameDuration = 1.0f / 3.0f;
    static constexpr float kFixedDeltaTime = 0.02f;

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

    // Engine side.
    static void beginFrame(double wallSeconds);
    static void beginFixedStep();
    static void endFixedStep();
    static void reset();
};

}  // namespace engine
