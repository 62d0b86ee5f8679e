#include "engine/modules/EngineModules.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "engine/anim/AnimTypes.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/data/AssetCache.h"
#include "engine/data/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UiTypes.h"

namespace engine {

void EngineModules::registerTypes() {
    registerCoreTypes();
    registerAnimTypes();
    registerAudioTypes();
    registerPhysicsTypes();
    registerUiTypes();
    registerRenderTypes();
}

void EngineModules::install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    registerTypes();
    Physics::install();
    AssetCache::instance().registerKind(AudioClip::kAssetKind,
                                        [](const std::filesystem::path& file, const std::string& label,
                                           std::string& error) -> std::shared_ptr<Asset> {
                                            std::string why;
                                            auto clip = AudioClip::loadQuietly(file.string(), why);
                                            if (!clip) error = label + ": " + why;
                                            return clip;
                                        },
                                        {".ogg", ".wav", ".flac"});
    AssetCache::instance().setPreloaded(AudioClip::kAssetKind, true);
    auto& hooks = Engine::instance().hooks();
    hooks.beginInput = [] { Input::beginFrame(); };
    hooks.onReset.push_back([] { Input::reset(); });
    // Audio at the end of the frame, with the frame's wall time (a stall included: the device
    // plays on), so the music time read during a frame is the one it was built for.
    hooks.audioUpdate = [](double wall) { AudioEngine::instance().update(wall); };
    // While a main music plays, a frame moves the game by its wall time plus however far the
    // game has fallen behind or run ahead of the music since the lock began: the music's own
    // advances summed against the game's. With the silent device the two never part, so frames
    // are exactly as on the wall clock; on a sound card the game follows what is heard, and a
    // stall the cap cut short is made up in the frames after.
    struct MusicLock {
        bool on = false;
        double music = 0, gameAtLock = 0, base = 0;
    };
    hooks.frameClock = [lock = std::make_shared<MusicLock>()](double wall) {
        // The frame's moment on the sound device's clock, before anything in it starts a voice.
        AudioEngine::instance().beginFrame(wall);
        std::optional<double> moved = AudioEngine::instance().musicAdvance();
        if (!moved) {
            lock->on = false;
            return Engine::FrameClock{wall, false};
        }
        const double game = Time::unscaledTimeAsDouble();
        if (!lock->on) {
            *lock = MusicLock{true, 0, game, 0};
            lock->music = *moved;
            lock->base = lock->music;
        } else {
            lock->music += *moved;
        }
        const double ahead = lock->music - (game - lock->gameAtLock) - lock->base;
        // What the clock still owes from a capped frame is already on its way.
        return Engine::FrameClock{std::max(0.0, wall + ahead - Time::catchUpSeconds()), true};
    };
    hooks.onReset.push_back([] { RenderSettings::reset(); });
    // Each scene brings its own fog and ambient light; what it leaves out goes back to defaults.
    SceneManager::instance().setSceneActivating([](const Scene& scene) {
        RenderSettings::reset();
        const nlohmann::json& r = scene.render();
        if (!r.is_object()) return;
        auto color = [](const nlohmann::json& j, Color fallback) {
            if (!j.is_array() || j.size() < 3) return fallback;
            for (auto& v : j)
                if (!v.is_number()) return fallback;
            return Color(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(),
                         j.size() > 3 ? j[3].get<float>() : 1.0f);
        };
        if (r.contains("fog") && r["fog"].is_boolean()) RenderSettings::setFog(r["fog"].get<bool>());
        if (r.contains("fogColor"))
            RenderSettings::setFogColor(color(r["fogColor"], RenderSettings::fogColor()));
        if (r.contains("fogStart") && r["fogStart"].is_number())
            RenderSettings::setFogStartDistance(r["fogStart"].get<float>());
        if (r.contains("fogEnd") && r["fogEnd"].is_number())
            RenderSettings::setFogEndDistance(r["fogEnd"].get<float>());
        if (r.contains("ambient"))
            RenderSettings::setAmbientLight(color(r["ambient"], RenderSettings::ambientLight()));
    });
}

}  // namespace engine
