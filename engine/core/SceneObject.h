#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentCast.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class World;

// A named thing in a scene: tag, layer, active flag, a transform and components.
// Objects are made through World (or SceneObject::create) and destroyed through World::destroy.
class SceneObject : public Object {
public:
    static constexpr int kKeptScene = -1;

    // A new active object in the active scene, hooks running as components are added.
    static SceneObject* create(std::string name = "GameObject", Transform* parent = nullptr);

    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    // Colliders on the object pick the new layer up before the next physics step.
    void setLayer(int l);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    Transform& transform() const { return *transform_; }
    template <class T>
    T* transformAs() const {
        return dynamic_cast<T*>(transform_.get());
    }

    int sceneId() const { return sceneId_; }
    bool destroyQueued() const { return destroyQueued_; }
    bool constructed() const { return constructed_; }
    // Built ahead into a stage of the world, not yet part of it.
    bool staged() const { return stage_ != 0; }

    template <class T>
    T* addComponent() {
        return static_cast<T*>(addComponent(std::make_unique<T>()));
    }
    Component* addComponent(std::unique_ptr<Component> c);

    template <class T>
    T* getComponent() const {
        if (auto* t = componentCast<T>(transform_.get())) return t;
        for (auto& c : components_)
            if (auto* t = componentCast<T>(c.get()); t && !c->destroyQueued_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        if (auto* t = componentCast<T>(transform_.get())) out.push_back(t);
        for (auto& c : components_)
            if (auto* t = componentCast<T>(c.get()); t && !c->destroyQueued_) out.push_back(t);
        return out;
    }
    // This object itself first, whatever its state, then its children depth first: only those
    // active in the hierarchy unless asked for inactive ones too.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (auto* t = getComponent<T>()) return t;
        for (Transform* child : transform_->children())
            if (auto* t = child->sceneObject().findInSubtree<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out = getComponents<T>();
        for (Transform* child : transform_->children())
            child->sceneObject().collectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* getComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parentObject())
            if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    Component* getComponentByTypeName(std::string_view type) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    SceneObject* parentObject() const {
        return transform_->parent() ? &transform_->parent()->sceneObject() : nullptr;
    }
    // "/Root/Child" by names.
    std::string path() const;

private:
    friend class World;
    friend class Transform;
    SceneObject(std::string name, bool rect);

    template <class T>
    T* findInSubtree(bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (Transform* child : transform_->children())
            if (auto* t = child->sceneObject().findInSubtree<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (T* t : getComponents<T>()) out.push_back(t);
        for (Transform* child : transform_->children())
            child->sceneObject().collectInChildren<T>(out, includeInactive);
    }
    void parentChanged(bool wasActive);
    void refreshActive();
    void markActiveState(std::vector<Ref<SceneObject>>& changed);
    void runActivation();
    void runDeactivation();
    void attach(Component& c);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool constructed_ = true;  // false while a loader is still filling it in: no hooks yet
    bool destroyQueued_ = false;
    bool freed_ = false;
    int sceneId_ = 0;
    int stage_ = 0;
    std::unique_ptr<Transform> transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
