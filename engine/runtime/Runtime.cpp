#include "engine/runtime/Runtime.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/Engine.h"
#include "engine/data/AssetCache.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderSettings.h"

namespace engine {

void Runtime::install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    Physics::install();
    AssetCache::instance().registerKind(
        AudioClip::kAssetKind,
        [](const std::filesystem::path& file, const std::string& label, std::string& error) -> std::shared_ptr<Asset> {
            auto clip = AudioClip::load(file.string(), &error);
            if (!clip) {
                error = label + ": " + error;
                return nullptr;
            }
            return clip;
        },
        {".ogg", ".wav", ".flac"});
    auto& hooks = Engine::instance().hooks();
    hooks.audioUpdate = [](double dt) { AudioEngine::instance().update(dt); };
    hooks.onReset.push_back([] { RenderSettings::reset(); });
}

}  // namespace engine
