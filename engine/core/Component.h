#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class SceneObject;
class Transform;
class Collider;
struct Collision;
class TypeInfo;

// Something attached to a scene object. The lifecycle, in the order the engine calls it:
//   awake       once, when the object is first active in the hierarchy (loaded, copied or added)
//   onEnable    right after awake, and whenever the component or its object turns back on
//   start       once, before the first fixedUpdate/update, while enabled on an active object
//   fixedUpdate every 0.02 s of scaled time, then the physics step, then the contact hooks:
//   onTriggerEnter / onCollisionEnter
//   update      every frame; routines step after it
//   lateUpdate  every frame, after routines
//   onDisable   when the component or its object turns off (and before onDestroy)
//   onDestroy   when destroyed, only if awake ran
class Component : public Object {
public:
    Component();
    ~Component() override;

    SceneObject& sceneObject() const { return *object_; }
    Transform& transform() const;
    const std::string& name() const;

    // Registry type name ("CubeController"); set when the component is created through the registry
    // or addComponent<T>.
    const TypeInfo* typeInfo() const { return typeInfo_; }
    const std::string& typeName() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    // The defaults note that they ran: the frame walks then leave out a type with nothing to do
    // in that phase instead of calling it every frame.
    virtual void fixedUpdate() { idlePhases_ |= kIdleFixedUpdate; }
    virtual void update() { idlePhases_ |= kIdleUpdate; }
    virtual void lateUpdate() { idlePhases_ |= kIdleLateUpdate; }
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onCollisionEnter(const Collision&) {}

    // Whether the engine walks this component in its frame phases.
    virtual bool wantsFrameCalls() const { return true; }

private:
    friend class SceneObject;
    friend class World;
    friend class TypeRegistry;
    SceneObject* object_ = nullptr;
    const TypeInfo* typeInfo_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyQueued_ = false;
    bool enabledCalled_ = false;  // onEnable ran without a matching onDisable
    // Order among frame-walked components (creation order; a staged one's from its commit).
    std::size_t frameIndex_ = static_cast<std::size_t>(-1);
    static constexpr std::uint8_t kIdleFixedUpdate = 1, kIdleUpdate = 2, kIdleLateUpdate = 4;
    std::uint8_t idlePhases_ = 0;
    bool updateAsleep_ = false;  // left the update walk by World::sleepUpdate, may come back
    // Where this component sits in each of the world's walk lists (start, fixedUpdate, update,
    // lateUpdate), or kNotWalked.
    static constexpr std::uint32_t kNotWalked = 0xffffffffu;
    std::uint32_t walkSlot_[4] = {kNotWalked, kNotWalked, kNotWalked, kNotWalked};
};

// A scripted component: game code derives from this.
class Behaviour : public Component {
public:
    using Component::Component;

    // Runs the first step at once. On an object that is not active in the hierarchy it logs an
    // error and does nothing. Deactivating the object stops it; disabling this behaviour does not.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle routine);
    void stopAllRoutines();
};

}  // namespace engine
