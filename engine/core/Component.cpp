/*
 * Gives components access to their object, switches them on and off with paired hooks, and passes
 * a behaviour's routines to the current scheduler. transform and name need an attached object;
 * isActiveAndEnabled also copes without one.
 */
#include "engine/core/Component.h"

#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeInfo.h"

namespace engine {

Component::Component() = default;
Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }
const std::string& Component::name() const { return object_->name(); }

const std::string& Component::typeName() const {
    static const std::string unknown = "Component";
    return typeInfo_ ? typeInfo_->name : unknown;
}

bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

void Component::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    // Before awake, or on an inactive object, only the flag changes and no hook runs.
    if (!object_ || !object_->constructed() || !object_->activeInHierarchy() || !awoken_) return;
    // Turning a behaviour off stops its updates, not its routines.
    if (on && !enabledCalled_) {
        // Set before the hook, so an onEnable that disables its own component still gets the
        // matching onDisable.
        enabledCalled_ = true;
        onEnable();
    } else if (!on && enabledCalled_) {
        enabledCalled_ = false;
        onDisable();
    }
}

RoutineHandle Behaviour::startRoutine(Routine routine) {
    return RoutineScheduler::current().start(*this, std::move(routine));
}

void Behaviour::stopRoutine(RoutineHandle routine) { RoutineScheduler::current().stop(routine); }

void Behaviour::stopAllRoutines() { RoutineScheduler::current().stopAll(*this); }

}  // namespace engine
