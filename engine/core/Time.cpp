/*
 * Holds the game clock in one TimeState that the accessors reach through state(). beginFrame()
 * advances the scaled and unscaled clocks by one frame; between beginFixedStep() and
 * endFixedStep(), deltaTime() and time() answer with the fixed step's values instead. The last
 * part exposes the clock and the time scale as named statics.
 */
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
    bool musicLocked = false;
    double owed = 0;  // music time not yet given to a frame
};
TimeState& state() {
    static TimeState s;
    return s;
}
}  // namespace

float Time::deltaTime() { return state().inFixed ? kFixedDeltaTime : state().deltaTime; }
float Time::unscaledDeltaTime() { return state().unscaledDeltaTime; }
float Time::time() { return static_cast<float>(state().inFixed ? state().fixedTime : state().time); }
// Stays on the frame clock even inside a fixed step, unlike time().
double Time::timeAsDouble() { return state().time; }
float Time::unscaledTime() { return static_cast<float>(state().unscaledTime); }
double Time::unscaledTimeAsDouble() { return state().unscaledTime; }
float Time::fixedTime() { return static_cast<float>(state().fixedTime); }
float Time::timeScale() { return state().timeScale; }
void Time::setTimeScale(float scale) {
    // NaN fails the comparison as well, so it ends up as 0 like a negative scale.
    state().timeScale = scale >= 0 ? std::min(scale, kMaxTimeScale) : 0.0f;
}
std::int64_t Time::frameCount() { return state().frameCount; }
int Time::targetFrameRate() { return state().targetFrameRate; }
void Time::setTargetFrameRate(int fps) { state().targetFrameRate = fps; }
bool Time::inFixedStep() { return state().inFixed; }

bool Time::musicLocked() { return state().musicLocked; }
double Time::catchUpSeconds() { return state().owed; }

void Time::beginFrame(double seconds, bool musicLocked) {
    auto& s = state();
    s.musicLocked = musicLocked;
    // The wall clock's excess over the cap is dropped (a hitch or a breakpoint); the music's is
    // owed, since the music played on through it.
    double advance = std::max(seconds, 0.0);
    if (!musicLocked) advance = std::min(advance, double(kMaxFrameDuration));
    s.owed += advance;
    // With a cap of 0.1 s, for example, a music advance of 0.25 gives this frame 0.1 and leaves
    // 0.15 owed; an advance of 0.02 next makes 0.17, of which 0.1 is given and 0.07 remains.
    double wall = std::min(s.owed, double(kMaxFrameDuration));
    s.owed -= wall;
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
    StaticRegistry::addField(
        "Time.timeScale",
        {[] { return nlohmann::json(Time::timeScale()); },
         [](const nlohmann::json& j, LoadContext& ctx) {
             // Refuses what setTimeScale() would clamp, leaving the scale as it was: -1 fails here
             // instead of becoming 0. The negated range test also catches NaN.
             if (!j.is_number() || !(j.get<double>() >= 0 && j.get<double>() <= Time::kMaxTimeScale))
                 return ctx.fail("expected a number from 0 to 100");
             Time::setTimeScale(j.get<float>());
             return true;
         }});
    // The getter runs on each read, so inside a fixed step Time.time gives the fixed time.
    StaticRegistry::readOnly("Time.time", [] { return Time::time(); });
    StaticRegistry::readOnly("Time.unscaledTime", [] { return Time::unscaledTime(); });
}
}  // namespace
TONVIA_STATICS(Time, registerTimeStatics);
}  // namespace engine
