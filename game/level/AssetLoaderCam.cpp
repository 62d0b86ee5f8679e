/*
 * Wakes the listed areas from a routine, holds them for loadTime seconds, then restores their
 * earlier state by index.
 */
#include "game/level/AssetLoaderCam.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

TONVIA_COMPONENT(AssetLoaderCam);

void AssetLoaderCam::describe(engine::TypeBuilder<AssetLoaderCam>& t) {
    t.field("hiddenAreas", &AssetLoaderCam::hiddenAreas)
        .field("loadTime", &AssetLoaderCam::loadTime)
        .op("LoadAllSceneAssets", &AssetLoaderCam::LoadAllSceneAssets);
}

void AssetLoaderCam::start() { LoadAllSceneAssets(); }

void AssetLoaderCam::LoadAllSceneAssets() { startRoutine(showAll()); }

engine::Routine AssetLoaderCam::showAll() {
    co_await engine::nextFrame();
    std::vector<bool> wasActive;
    for (auto& area : hiddenAreas) {
        // An entry is pushed even for an empty reference, so that index i means the same area in
        // the restoring loop.
        wasActive.push_back(area && area->activeSelf());
        if (area) area->setActive(true);
    }
    co_await engine::seconds(loadTime);
    for (std::size_t i = 0; i < hiddenAreas.size(); ++i)
        if (hiddenAreas[i] && !wasActive[i]) hiddenAreas[i]->setActive(false);
    sceneObject().setActive(false);
}
