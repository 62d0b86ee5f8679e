#include "game/level/AddPP.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/render/PostProcessLayer.h"
#include "game/level/PostProcessProfile.h"

TONVIA_COMPONENT(AddPP);

void AddPP::describe(engine::TypeBuilder<AddPP>& t) {
    t.field("PPProfile", &AddPP::PPProfile).field("behaviour", &AddPP::behaviour);
}

void AddPP::awake() {
    if (!PPProfile) return;
    // On and off again: the profile is left off whatever the last scene did with it.
    PPProfile->setBloom(true);
    PPProfile->setBloom(false);
}

void AddPP::onTriggerEnter(engine::Collider& other) {
    if (PPProfile && other.sceneObject().compareTag("AddPP")) PPProfile->setBloom(true);
}
