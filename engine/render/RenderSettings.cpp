/*
 * Holds one process-wide set of fog and ambient values, which the static getters and setters read
 * and write directly. The same fields are also registered by name with StaticRegistry, by address,
 * so both routes reach the same storage.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/StaticRegistry.h"

namespace engine {

namespace {
struct State {
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogStart = 0;
    float fogEnd = 300;
    Color ambient{0.4f, 0.4f, 0.4f, 1};
};
State& state() {
    // Built on the first call, so it is ready whoever asks first, and it never moves, which the
    // registered field pointers depend on.
    static State s;
    return s;
}
}  // namespace

bool RenderSettings::fog() { return state().fog; }
void RenderSettings::setFog(bool on) { state().fog = on; }
Color RenderSettings::fogColor() { return state().fogColor; }
void RenderSettings::setFogColor(Color c) { state().fogColor = c; }
float RenderSettings::fogStartDistance() { return state().fogStart; }
void RenderSettings::setFogStartDistance(float d) { state().fogStart = d; }
float RenderSettings::fogEndDistance() { return state().fogEnd; }
void RenderSettings::setFogEndDistance(float d) { state().fogEnd = d; }
Color RenderSettings::ambientLight() { return state().ambient; }
void RenderSettings::setAmbientLight(Color c) { state().ambient = c; }
// Assigns defaults into the existing object instead of replacing it, so addresses given to
// StaticRegistry still point at the live values.
void RenderSettings::reset() { state() = State{}; }

namespace {
void registerStatics() {
    using engine::StaticRegistry;
    StaticRegistry::field("RenderSettings.fog", &state().fog);
    StaticRegistry::field("RenderSettings.fogColor", &state().fogColor);
    StaticRegistry::field("RenderSettings.fogStartDistance", &state().fogStart);
    StaticRegistry::field("RenderSettings.fogEndDistance", &state().fogEnd);
    StaticRegistry::field("RenderSettings.ambientLight", &state().ambient);
}
}  // namespace
TONVIA_STATICS(RenderSettings, registerStatics);

}  // namespace engine
