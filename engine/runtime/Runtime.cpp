/*
 * Connects physics, audio and per-scene render settings to the engine core through callbacks.
 * Runtime::install() does its work on the first call and leaves behind an audio clip loader, a
 * hook that supplies the frame clock, a reset hook, and a callback that applies a scene's render
 * block. From then on the core calls these lambdas.
 */
#include "engine/runtime/Runtime.h"

#include <optional>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Engine.h"
#include "engine/data/AssetCache.h"
#include "engine/data/SceneManager.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderSettings.h"

namespace engine {

void Runtime::install() {
    static bool installed = false;
    if (installed) return;
    // Set before the work, so a later call returns early; a second pass would add another reset
    // callback to hooks.onReset.
    installed = true;
    Physics::install();
    AssetCache::instance().registerKind(
        AudioClip::kAssetKind,
        [](const std::filesystem::path& file, const std::string& label, std::string& error) -> std::shared_ptr<Asset> {
            std::string why;
            auto clip = AudioClip::loadQuietly(file.string(), why);
            if (!clip) error = label + ": " + why;
            return clip;
        },
        {".ogg", ".wav", ".flac"});
    AssetCache::instance().setPreloaded(AudioClip::kAssetKind, true);
    auto& hooks = Engine::instance().hooks();
    // Audio first in the frame: the frame's game time is what the music moved, when it plays.
    hooks.frameClock = [](double wall) {
        AudioEngine& audio = AudioEngine::instance();
        audio.update(wall);
        // With no music time to follow, wall time drives the frame; the flag tells the two cases
        // apart.
        if (std::optional<double> music = audio.musicAdvance()) return Engine::FrameClock{*music, true};
        return Engine::FrameClock{wall, false};
    };
    hooks.onReset.push_back([] { RenderSettings::reset(); });
    // Each scene brings its own fog and ambient light; what it leaves out goes back to defaults.
    SceneManager::instance().setSceneActivating([](const Scene& scene) {
        // Comes before the object check, so a scene without a usable render block ends on the
        // defaults.
        RenderSettings::reset();
        const nlohmann::json& r = scene.render();
        if (!r.is_object()) return;
        auto color = [](const nlohmann::json& j, Color fallback) {
            // [1, 0.5, 0] is taken with alpha 1, while [1, 0.5] or an array holding a string
            // yields the fallback.
            if (!j.is_array() || j.size() < 3) return fallback;
            for (auto& v : j)
                if (!v.is_number()) return fallback;
            return Color(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() > 3 ? j[3].get<float>() : 1.0f);
        };
        if (r.contains("fog") && r["fog"].is_boolean()) RenderSettings::setFog(r["fog"].get<bool>());
        if (r.contains("fogColor")) RenderSettings::setFogColor(color(r["fogColor"], RenderSettings::fogColor()));
        if (r.contains("fogStart") && r["fogStart"].is_number()) RenderSettings::setFogStartDistance(r["fogStart"].get<float>());
        if (r.contains("fogEnd") && r["fogEnd"].is_number()) RenderSettings::setFogEndDistance(r["fogEnd"].get<float>());
        if (r.contains("ambient")) RenderSettings::setAmbientLight(color(r["ambient"], RenderSettings::ambientLight()));
    });
}

}  // namespace engine
