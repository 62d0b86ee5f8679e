/*
 * Invokes a list of bound calls each time an object with the chosen tag enters this object's box
 * collider.
 */
#include "korvex/TriggerAction.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"

namespace KorvexUtils {

TONVIA_COMPONENT(TriggerAction);

void TriggerAction::describe(engine::TypeBuilder<TriggerAction>& t) {
    t.field("triggerTag", &TriggerAction::triggerTag).field("onTrigger", &TriggerAction::onTrigger);
}

void TriggerAction::awake() {
    collider = sceneObject().getComponent<engine::BoxCollider>();
    // Without the collider the missing reference must not be used below, so awake logs the
    // object's path and stops.
    if (!collider) {
        engine::Log::error("TriggerAction on '" + sceneObject().path() + "': no BoxCollider on the object");
        return;
    }
    collider->setIsTrigger(true);
}

void TriggerAction::onTriggerEnter(engine::Collider& other) {
    if (other.sceneObject().compareTag(triggerTag)) onTrigger.invoke();
}

}  // namespace KorvexUtils
