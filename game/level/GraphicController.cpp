#include "game/level/GraphicController.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/render/PostProcessLayer.h"
#include "game/progress/PlayerPrefKeys.h"

TONVIA_COMPONENT(GraphicController);

void GraphicController::describe(engine::TypeBuilder<GraphicController>& t) {
    t.field("highObjects", &GraphicController::highObjects)
        .field("lowObjects", &GraphicController::lowObjects)
        .field("mainCamera", &GraphicController::mainCamera)
        .op("SetGraphics", &GraphicController::SetGraphics)
        .op("SetGraphicObjects", &GraphicController::SetGraphicObjects)
        .op("SetCameraPP", &GraphicController::SetCameraPP);
}

void GraphicController::start() { SetGraphics(); }

void GraphicController::SetGraphics() {
    // A level opened before the settings page ever stored a choice runs on Low.
    switch (engine::PreferenceStore::current().getInt(PlayerPrefKeys::QUALITY, 0)) {
        case 0:
        case 1:
            SetGraphicObjects(false);
            SetCameraPP(false, false);
            break;
        case 2:
            SetGraphicObjects(true);
            SetCameraPP(true, false);
            break;
        case 3:
            SetGraphicObjects(true);
            SetCameraPP(true, true);
            break;
        default:
            break;  // an unknown index leaves the scene as it was built
    }
}

void GraphicController::SetGraphicObjects(bool highGraphics) {
    // Hide first, so an object listed in both sets ends up shown by the chosen one.
    for (auto& o : highGraphics ? lowObjects : highObjects)
        if (o) o->setActive(false);
    for (auto& o : highGraphics ? highObjects : lowObjects)
        if (o) o->setActive(true);
}

void GraphicController::SetCameraPP(bool allowPP, bool allowAA) {
    if (!mainCamera) return;
    engine::SceneObject& cam = mainCamera->sceneObject();
    auto* pp = cam.getComponent<engine::PostProcessLayer>();
    if (!pp) pp = cam.addComponent<engine::PostProcessLayer>();
    pp->setEnabled(allowPP);
    pp->antialiasing = allowAA ? engine::AntialiasingMode::FastApproximate : engine::AntialiasingMode::None;
}
