/*
 * Keeps an object's active state in step with its ancestors and turns changes of it into component
 * hooks. An object is active when its own flag is set and its parent, if it has one, is active;
 * setActive() and parentChanged() both end in refreshActive(), which carries a change down the
 * branch. Going on, attach() calls awake() and onEnable(); going off, runDeactivation() calls
 * onDisable() and stops routines. The awoken_ and enabledCalled_ flags of a component keep these
 * hooks from being repeated.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/RectTransform.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

SceneObject* SceneObject::create(std::string name, Transform* parent) {
    return World::current().createObject(std::move(name), parent);
}

SceneObject::SceneObject(std::string name, bool rect) : name_(std::move(name)) {
    transform_ = rect ? std::make_unique<RectTransform>() : std::make_unique<Transform>();
    transform_->object_ = this;
    // typeid on the object behind the pointer gives its runtime type, so a rect object is looked
    // up as RectTransform.
    transform_->typeInfo_ = TypeRegistry::find(typeid(*transform_));
    transform_->awoken_ = true;
}

SceneObject::~SceneObject() = default;

Component* SceneObject::addComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->object_ = this;
    if (!raw->typeInfo_) raw->typeInfo_ = TypeRegistry::find(typeid(*raw));
    components_.push_back(std::move(c));
    World::current().registerComponent(*raw);
    if (constructed_ && activeInHierarchy_) attach(*raw);
    return raw;
}

void SceneObject::attach(Component& c) {
    if (!c.awoken_) {
        c.awoken_ = true;
        c.awake();
    }
    // Tested afresh because awake() may have switched the object or component off, or already
    // enabled it through a nested activation.
    if (activeInHierarchy_ && c.enabled_ && !c.enabledCalled_ && !c.destroyQueued_) {
        c.enabledCalled_ = true;
        c.onEnable();
    }
}

Component* SceneObject::getComponentByTypeName(std::string_view type) const {
    if (type == "Transform" || (transform_->typeInfo() && transform_->typeInfo()->isA(type)))
        return transform_.get();
    for (auto& c : components_)
        if (!c->destroyQueued_ && c->typeInfo_ && c->typeInfo_->isA(type)) return c.get();
    return nullptr;
}

std::string SceneObject::path() const {
    // Built from the leaf up: "/Child" first, then "/Root" is put in front of it.
    std::string p = "/" + name_;
    for (const SceneObject* o = parentObject(); o; o = o->parentObject()) p = "/" + o->name_ + p;
    return p;
}

void SceneObject::setActive(bool active) {
    if (active == activeSelf_) return;
    activeSelf_ = active;
    refreshActive();
}

void SceneObject::setLayer(int l) {
    if (l == layer_) return;
    layer_ = l;
    transform_->noteMoved();
}

void SceneObject::parentChanged(bool wasActive) {
    (void)wasActive;
    // The whole branch belongs to its new root's scene, so a piece unparented later stays there.
    if (SceneObject* p = parentObject()) {
        std::vector<SceneObject*> stack{this};
        while (!stack.empty()) {
            SceneObject* o = stack.back();
            stack.pop_back();
            o->sceneId_ = p->sceneId_;
            for (Transform* k : o->transform_->children()) stack.push_back(&k->sceneObject());
        }
    }
    refreshActive();
}

// Parents are marked before children, since each child reads its parent's flag. A child that is
// switched off itself keeps its value, so its whole branch is left out.
void SceneObject::markActiveState(std::vector<Ref<SceneObject>>& changed) {
    SceneObject* p = parentObject();
    bool now = activeSelf_ && (!p || p->activeInHierarchy_);
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    changed.emplace_back(this);
    for (Transform* k : transform_->children()) k->sceneObject().markActiveState(changed);
}

void SceneObject::refreshActive() {
    SceneObject* p = parentObject();
    bool now = activeSelf_ && (!p || p->activeInHierarchy_);
    if (now == activeInHierarchy_) return;
    if (now) {
        // The whole branch is active before the first hook runs, so a parent waking up can
        // already start routines on its children or find them by name.
        std::vector<Ref<SceneObject>> changed;
        markActiveState(changed);
        // Held as Ref and tested again, as a hook of an earlier object may have destroyed a later
        // one or switched it off.
        for (const Ref<SceneObject>& r : changed) {
            SceneObject* o = r.get();
            if (o && o->constructed_ && o->activeInHierarchy_ && !o->freed_) o->runActivation();
        }
        return;
    }
    // Going off, each object is told before its children.
    activeInHierarchy_ = false;
    if (constructed_) runDeactivation();
    // Copied so that a hook that changes the child list does not disturb the loop.
    std::vector<Transform*> kids = transform_->children();
    for (Transform* k : kids) k->sceneObject().refreshActive();
}

// Works on a snapshot because a hook may add components; addComponent() attaches those itself.
void SceneObject::runActivation() {
    std::vector<Component*> snapshot;
    for (auto& c : components_) snapshot.push_back(c.get());
    for (Component* c : snapshot) {
        if (!activeInHierarchy_) break;  // a hook turned us off again
        attach(*c);
    }
}

void SceneObject::runDeactivation() {
    std::vector<Component*> snapshot;
    for (auto& c : components_) snapshot.push_back(c.get());
    for (Component* c : snapshot) {
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->onDisable();
        }
        // Done for disabled components too, and after onDisable(): a routine started in that hook
        // is refused, as the object already counts as inactive.
        RoutineScheduler::current().stopAll(*c);
    }
}

}  // namespace engine
