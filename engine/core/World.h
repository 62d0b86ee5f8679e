#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {

// Every live scene object, in creation order, and the per-frame walks over their components.
// Each walk takes a snapshot: what is made during a phase runs from the next phase that takes
// new objects. Destruction is queued and done in one flush at the end of the frame.
// Each phase walks its own list in creation order: start only what has not started yet, the
// update phases only components whose type does something there, so a frame costs what runs in
// it rather than what the level holds.
class World {
public:
    World();
    ~World();

    static World& current();

    // `constructed` false: the object stays quiet (no hooks) until finishConstruction.
    SceneObject* createObject(std::string name, Transform* parent = nullptr, bool rect = false,
                              bool constructed = true);
    // Runs awake / onEnable over a freshly built subtree, parents first.
    void finishConstruction(SceneObject& root);

    // A scene built over several frames. While a stage is the build target, new objects go into
    // it instead of the live list: no find, frame phase, renderer or physics step sees them,
    // whatever frames pass. commitStage links them in after every live object and their
    // components after every live one, in the order they were made, just as building them all
    // at once would have left them. Staged objects are made quiet (constructed false) and get
    // their hooks from finishConstruction after the commit.
    int openStage(int sceneId);
    // 0 builds into the live world again.
    void setBuildStage(int stage) { buildStage_ = stage; }
    void commitStage(int stage);
    // Destroys whatever the stage holds; no hook runs, none ever ran.
    void discardStage(int stage);
    std::size_t stagedCount(int stage) const;

    void destroy(SceneObject& obj, float delaySeconds = 0);
    void destroy(Component& c);
    // Immediate removal, used by scene replacement and teardown.
    void destroyNow(SceneObject& obj);
    // Several subtrees at once: hooks for all of them, then one sweep of the object list.
    void destroyNow(const std::vector<SceneObject*>& roots);
    void destroyScene(int sceneId);
    void destroyAll();

    void dontDestroyOnLoad(SceneObject& obj);
    int activeSceneId() const { return activeSceneId_; }
    void setActiveSceneId(int id) { activeSceneId_ = id; }

    // A component with nothing to do in update until something happens leaves the update walk,
    // and comes back in its place, as if it had been walked all along doing nothing.
    void sleepUpdate(Component& c);
    void wakeUpdate(Component& c);

    // Frame phases.
    void startPhase();
    void fixedUpdatePhase();
    void updatePhase();
    void lateUpdatePhase();
    void flushDestroyed();

    // Finding: active objects only unless asked.
    SceneObject* find(std::string_view name, bool includeInactive = false) const;
    SceneObject* findWithTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    std::vector<SceneObject*> roots(int sceneId) const;
    std::vector<SceneObject*> allRoots() const;
    // "/A/B/C" by names, first match at each level; includes inactive objects.
    SceneObject* findByPath(std::string_view path) const;
    const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }

    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        // getComponent casts through componentCast: a search that finds nothing (a game's usual
        // "is there one?" at start) skips the types already seen not to be a T.
        for (auto& o : objects_) {
            if (o->destroyQueued() || (!includeInactive && !o->activeInHierarchy())) continue;
            if (auto* t = o->getComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& o : objects_) {
            if (o->destroyQueued() || (!includeInactive && !o->activeInHierarchy())) continue;
            for (T* t : o->getComponents<T>()) out.push_back(t);
        }
        return out;
    }
    Component* findComponentByTypeName(std::string_view type, bool includeInactive = false) const;

    std::size_t objectCount() const { return objects_.size(); }

private:
    friend class SceneObject;
    void registerComponent(Component& c);
    void destroySubtree(SceneObject& obj, std::vector<SceneObject*>& order);
    void releaseComponent(Component& c);
    // The frame walks' lists, in the order of Component::walkSlot_.
    enum Walk : std::size_t { kWalkStart, kWalkFixed, kWalkUpdate, kWalkLate, kWalks };
    void enlist(Component& c);
    void drop(std::size_t walk, std::size_t slot);
    template <class Call>
    void walk(std::size_t walk, std::uint8_t idleBit, Call call);
    struct Stage;
    Stage* stage(int id) const;

    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<Component*> walks_[kWalks];
    bool walkHoles_[kWalks] = {};
    // The walk under way (kWalks: none): its position and end, the frame order of the component
    // it is calling and of the first one made during it. A wake moves them with the list.
    std::size_t walking_ = kWalks;
    std::size_t walkPos_ = 0, walkEnd_ = 0, walkAt_ = 0, walkNewFrom_ = 0;
    std::size_t nextFrameIndex_ = 0;
    struct Pending {
        Ref<SceneObject> object;
        Ref<Component> component;
        double at;
    };
    std::vector<Pending> pending_;
    int activeSceneId_ = 0;
    std::vector<std::unique_ptr<Stage>> stages_;
    int buildStage_ = 0;
    int nextStage_ = 1;
};

// Shorthands game code uses.
SceneObject* instantiateEmpty(std::string name);
void destroy(SceneObject* obj, float delaySeconds = 0);
void destroy(Component* c);
void dontDestroyOnLoad(SceneObject* obj);

}  // namespace engine
