#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

namespace {
struct TimeState {
    double time = 0;
    double unscaledTime = 0;
    double fixedTime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    std::int64_t frameCount = 0;
    int targetFrameRate = -1;
    bool inFixed = false;
};
TimeState& state() {
    static TimeState s;
    return s;
}
}  // namespace

float Time::deltaTime() { return state().inFixed ? kFixedDeltaTime : state().deltaTime; }
float Time::unscaledDeltaTime() { return state().unscaledDeltaTime; }
float Time::time() { return static_cast<float>(state().inFixed ? state().fixedTime : state().time); }
double Time::timeAsDouble() { return state().time; }
float Time::unscaledTime() { return static_cast<float>(state().unscaledTime); }
double Time::unscaledTimeAsDouble() { return state().unscaledTime; }
float Time::fixedTime() { return static_cast<float>(state().fixedTime); }
float Time::timeScale() { return state().timeScale; }
void Time::setTimeScale(float scale) { state().timeScale = std::max(0.0f, scale); }
std::int64_t Time::frameCount() { return state().frameCount; }
int Time::targetFrameRate() { return state().targetFrameRate; }
void Time::setTargetFrameRate(int fps) { state().targetFrameRate = fps; }
bool Time::inFixedStep() { return state().inFixed; }

void Time::beginFrame(double wallSeconds) {
    auto& s = state();
    double wall = std::clamp(wallSeconds, 0.0, double(kMaxFrameDuration));
    s.unscaledDeltaTime = static_cast<float>(wall);
    s.deltaTime = static_cast<float>(wall * s.timeScale);
    s.unscaledTime += wall;
    s.time += wall * s.timeScale;
    ++s.frameCount;
}

void Time::beginFixedStep() {
    state().inFixed = true;
    state().fixedTime += kFixedDeltaTime;
}

void Time::endFixedStep() { state().inFixed = false; }

void Time::reset() { state() = TimeState{}; }

}  // namespace engine

#include "engine/core/StaticRegistry.h"

namespace engine {
namespace {
// tonvia-sim reads the clock and the game speed as the game's statics.
void registerTimeStatics() {
    StaticRegistry::addField("Time.timeScale",
                             {[] { return nlohmann::json(Time::timeScale()); },
                              [](const nlohmann::json& j, LoadContext& ctx) {
                                  if (!j.is_number() || j.get<double>() < 0)
                                      return ctx.fail("expected a number of at least 0");
                                  Time::setTimeScale(j.get<float>());
                                  return true;
                              }});
    StaticRegistry::readOnly("Time.time", [] { return Time::time(); });
    StaticRegistry::readOnly("Time.unscaledTime", [] { return Time::unscaledTime(); });
}
}  // namespace
TONVIA_STATICS(registerTimeStatics);
}  // namespace engine
