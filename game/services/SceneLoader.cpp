/*
 * Starts asynchronous scene loads by name and keeps one loader alive across them. The first loader
 * to awake claims the static instance and survives scene changes; a later one still runs its
 * awake, then destroys its own object in start. Both load methods do the same work and differ only
 * in the operation name they record.
 */
#include "game/services/SceneLoader.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "game/services/ServicesBootstrap.h"

TONVIA_COMPONENT(SceneLoader);

engine::Ref<SceneLoader> SceneLoader::instance;
std::string SceneLoader::skinEquipped;

void SceneLoader::describe(engine::TypeBuilder<SceneLoader>& t) {
    t.field("frameRate", &SceneLoader::frameRate)
        .field("backGround", &SceneLoader::backGround)
        .field("levelName", &SceneLoader::levelName)
        .field("camColor", &SceneLoader::camColor)
        .field("mainScreen", &SceneLoader::mainScreen)
        .field("loadingContent", &SceneLoader::loadingContent)
        .field("cam", &SceneLoader::cam)
        .field("maxValue", &SceneLoader::maxValue)
        .field("colorValue", &SceneLoader::colorValue)
        .field("skipFrames", &SceneLoader::skipFrames)
        .op("loadScene", &SceneLoader::loadScene)
        .op("LoadLevel", &SceneLoader::LoadLevel);
}

void SceneLoader::awake() {
    // A level's difficulty may have slowed time; every loader resets it, duplicates included.
    engine::Time::setTimeScale(1);
    // Runs before the instance check, so a duplicate loader also makes the service objects if none
    // is alive.
    ServicesBootstrap::ensure();
    if (!instance) {
        instance = this;
        engine::dontDestroyOnLoad(&sceneObject());
    }
}

void SceneLoader::start() {
    // The skin name is static, so one set earlier is kept by later loaders and the default fills
    // in only an empty one.
    if (skinEquipped.empty()) skinEquipped = "Normal";
    if (instance.get() != this) engine::destroy(&sceneObject());
}

void SceneLoader::onDestroy() {
    if (instance.get() == this) instance.reset();
}

void SceneLoader::loadScene(const std::string& name) {
    levelName = name;
    calls.push_back({"loadScene", {name}});
    load_ = engine::SceneManager::instance().loadSceneAsync(name);
}

void SceneLoader::LoadLevel(const std::string& name) {
    levelName = name;
    calls.push_back({"LoadLevel", {name}});
    load_ = engine::SceneManager::instance().loadSceneAsync(name);
}
