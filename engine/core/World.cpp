/*
 * Owns the scene objects and drives their components through start, fixed update, update and late
 * update. createObject() fills the live list or an open stage, which commitStage() moves over and
 * discardStage() destroys. Components with frame calls sit in one list per walk, and walkSlot_
 * must match their place there. Removal nulls a slot; flushDestroyed() closes the holes and
 * carries out queued destroys. The walk's position and end are members because wakeUpdate() shifts
 * them when it inserts during an update walk.
 */
#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

// Objects built apart from the live world: the searches and walks use objects_ and walks_, so
// nothing in here is found or walked before the commit.
struct World::Stage {
    int id = 0;
    int sceneId = 0;
    std::vector<std::unique_ptr<SceneObject>> objects;
    std::vector<Component*> frameComponents;  // frame-walked components, in the order they came
};

World::World() = default;
World::~World() { destroyAll(); }

World& World::current() {
    static World w;
    return w;
}

SceneObject* World::createObject(std::string name, Transform* parent, bool rect, bool constructed) {
    auto obj = std::unique_ptr<SceneObject>(new SceneObject(std::move(name), rect));
    SceneObject* raw = obj.get();
    raw->constructed_ = constructed;
    raw->sceneId_ = activeSceneId_;
    if (Stage* s = buildStage_ ? stage(buildStage_) : nullptr) {
        raw->stage_ = s->id;
        raw->sceneId_ = s->sceneId;
        s->objects.push_back(std::move(obj));
    } else {
        objects_.push_back(std::move(obj));
    }
    // Linked by hand, so the local pose stays as built and parentChanged() does not run. The
    // parent's scene id overrides the one set above.
    if (parent) {
        raw->transform_->parent_ = parent;
        parent->children_.push_back(raw->transform_.get());
        raw->sceneId_ = parent->sceneObject().sceneId_;
        raw->activeInHierarchy_ = parent->sceneObject().activeInHierarchy_;
    }
    return raw;
}

void World::finishConstruction(SceneObject& root) {
    // Mark the whole subtree first so hooks that look at siblings see finished objects.
    std::vector<SceneObject*> order;
    std::vector<SceneObject*> stack{&root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        order.push_back(o);
        auto& kids = o->transform_->children();
        // Pushed in reverse so that siblings pop in their own order: a root with A (child A1) and
        // B gives root, A, A1, B.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->sceneObject());
    }
    for (SceneObject* o : order) {
        SceneObject* p = o->parentObject();
        // Parents come before their children in this order, so the parent's flag is already
        // settled here.
        o->activeInHierarchy_ = o->activeSelf_ && (!p || p->activeInHierarchy_);
        o->constructed_ = true;
    }
    // Flags are read again for each object, since an earlier activation may have switched off a
    // later one or queued it for destruction.
    for (SceneObject* o : order)
        if (o->activeInHierarchy_ && !o->destroyQueued_) o->runActivation();
}

World::Stage* World::stage(int id) const {
    for (auto& s : stages_)
        if (s->id == id) return s.get();
    return nullptr;
}

int World::openStage(int sceneId) {
    auto s = std::make_unique<Stage>();
    s->id = nextStage_++;
    s->sceneId = sceneId;
    stages_.push_back(std::move(s));
    return stages_.back()->id;
}

void World::commitStage(int id) {
    Stage* s = stage(id);
    if (!s) return;
    objects_.reserve(objects_.size() + s->objects.size());
    for (auto& o : s->objects) {
        // Stage 0 means the live world; registerComponent() goes by it.
        o->stage_ = 0;
        objects_.push_back(std::move(o));
    }
    // Frame indices are given out only now, so these components rank after those enlisted before
    // the commit.
    for (Component* c : s->frameComponents) enlist(*c);
    if (buildStage_ == id) buildStage_ = 0;
    std::erase_if(stages_, [id](auto& st) { return st->id == id; });
}

void World::discardStage(int id) {
    Stage* s = stage(id);
    if (!s) return;
    // Roots are enough, since destroyNow() walks down from them itself.
    std::vector<SceneObject*> roots;
    for (auto& o : s->objects)
        if (!o->parentObject()) roots.push_back(o.get());
    destroyNow(roots);
    if (buildStage_ == id) buildStage_ = 0;
    std::erase_if(stages_, [id](auto& st) { return st->id == id; });
}

std::size_t World::stagedCount(int id) const {
    Stage* s = stage(id);
    return s ? s->objects.size() : 0;
}

void World::registerComponent(Component& c) {
    if (!c.wantsFrameCalls()) return;
    if (c.object_->stage_) {
        // Walked from the commit on, in the order it would have had if built then.
        if (Stage* s = stage(c.object_->stage_)) s->frameComponents.push_back(&c);
        return;
    }
    enlist(c);
}

void World::enlist(Component& c) {
    // The rank in creation order, by which wakeUpdate() finds a component's place again. It enters
    // all the lists at first; start and the idle bits take it out of those it no longer needs.
    c.frameIndex_ = nextFrameIndex_++;
    for (std::size_t w = 0; w < kWalks; ++w) {
        c.walkSlot_[w] = static_cast<std::uint32_t>(walks_[w].size());
        walks_[w].push_back(&c);
    }
}

// Leaves a hole instead of erasing: a walk may be under way, and shifted entries would make it
// skip one.
void World::drop(std::size_t w, std::size_t slot) {
    walks_[w][slot]->walkSlot_[w] = Component::kNotWalked;
    walks_[w][slot] = nullptr;
    walkHoles_[w] = true;
}

void World::destroy(SceneObject& obj, float delaySeconds) {
    if (obj.destroyQueued_) return;
    // At time 10 a delay of 2.5 falls due at 12.5; a negative delay counts as 0.
    pending_.push_back({Ref<SceneObject>(&obj), {}, Time::timeAsDouble() + std::max(0.0f, delaySeconds)});
    // An object with a delay is not marked yet, so it keeps running, and an immediate destroy() in
    // the meantime still goes through.
    if (delaySeconds <= 0) obj.destroyQueued_ = true;
}

void World::destroy(Component& c) {
    if (c.destroyQueued_) return;
    if (&c == &c.sceneObject().transform()) {  // a transform goes with its object only
        return;
    }
    c.destroyQueued_ = true;
    pending_.push_back({{}, Ref<Component>(&c), Time::timeAsDouble()});
}

// Only lists the subtree, parents first, and destroys nothing; dontDestroyOnLoad() uses it for the
// list alone.
void World::destroySubtree(SceneObject& obj, std::vector<SceneObject*>& order) {
    order.push_back(&obj);
    for (Transform* k : obj.transform_->children()) destroySubtree(k->sceneObject(), order);
}

void World::releaseComponent(Component& c) {
    // Otherwise a later wakeUpdate() would put the released component back on the update list.
    c.updateAsleep_ = false;
    RoutineScheduler::current().stopAll(c);
    for (std::size_t w = 0; w < kWalks; ++w) {
        std::uint32_t slot = c.walkSlot_[w];
        // A slot counts only if the list holds this very component there, so one that is staged,
        // dropped or asleep is passed over.
        if (slot < walks_[w].size() && walks_[w][slot] == &c) drop(w, slot);
    }
}

void World::destroyNow(SceneObject& obj) { destroyNow(std::vector<SceneObject*>{&obj}); }

void World::destroyNow(const std::vector<SceneObject*>& roots) {
    std::vector<SceneObject*> order;
    for (SceneObject* r : roots)
        if (!r->freed_) destroySubtree(*r, order);
    // Marked before any hook runs, so a hook's destroy() on one of these objects returns at once
    // and searches skip them.
    for (SceneObject* o : order) o->destroyQueued_ = true;
    // Hooks first, for every subtree, while every object still exists.
    for (SceneObject* o : order) {
        for (auto& c : o->components_) {
            if (c->enabledCalled_) {
                // Cleared before the call, so a hook that leads back here does not run a second
                // time.
                c->enabledCalled_ = false;
                c->onDisable();
            }
        }
    }
    for (SceneObject* o : order) {
        // onDestroy answers an earlier awake: components that never awoke, or whose object was
        // never finished, do not get it.
        bool wasConstructed = o->constructed_;
        // Routines stop in releaseComponent below, after onDestroy could have started one.
        for (auto& c : o->components_)
            if (wasConstructed && c->awoken_) c->onDestroy();
    }
    // Only the roots can have parents that live on; links inside the subtrees are cleared below.
    for (SceneObject* r : roots) {
        if (Transform* p = r->transform_->parent_) std::erase(p->children_, r->transform_.get());
        r->transform_->parent_ = nullptr;
    }
    bool staged = false;
    for (SceneObject* o : order) {
        for (auto& c : o->components_) releaseComponent(*c);
        o->transform_->children_.clear();
        // Marked here and erased in bulk below, so the object lists are not searched once per
        // object.
        o->freed_ = true;
        staged = staged || o->stage_ != 0;
    }
    if (staged)
        for (auto& s : stages_) {
            // Has to come before the objects go: the test reads the component's object, which the
            // next line frees.
            std::erase_if(s->frameComponents, [](Component* c) { return c->object_->freed_; });
            std::erase_if(s->objects, [](auto& p) { return p->freed_; });
        }
    // One pass over the list however many objects go.
    std::erase_if(objects_, [](auto& p) { return p->freed_; });
}

void World::destroyScene(int sceneId) { destroyNow(roots(sceneId)); }

// The number of rounds is limited, so hooks that make a new object each time cannot keep this
// going forever.
void World::destroyAll() {
    while (!stages_.empty()) discardStage(stages_.front()->id);
    // Hooks may make new objects while the old ones go; those go too.
    for (int round = 0; round < 8 && !objects_.empty(); ++round) destroyNow(allRoots());
    pending_.clear();
    for (std::size_t w = 0; w < kWalks; ++w) {
        for (Component* c : walks_[w])
            if (c) c->walkSlot_[w] = Component::kNotWalked;
        walks_[w].clear();
        walkHoles_[w] = false;
    }
    walkEnd_ = 0;  // a walk under way has nothing left to reach
    activeSceneId_ = 0;
}

// Works from the topmost parent, because destroyScene() picks roots by scene id and takes their
// whole subtrees along.
void World::dontDestroyOnLoad(SceneObject& obj) {
    SceneObject* root = &obj;
    while (root->parentObject()) root = root->parentObject();
    std::vector<SceneObject*> order;
    destroySubtree(*root, order);
    for (SceneObject* o : order) o->sceneId_ = SceneObject::kKeptScene;
}

void World::startPhase() {
    auto& list = walks_[kWalkStart];
    // Taken once, so components enlisted by a start() wait for the next call. The second test in
    // the loop covers a start() that empties the list through destroyAll().
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n && i < list.size(); ++i) {
        Component* c = list[i];
        // One that is not ready keeps its slot and is looked at again next time, so a component
        // enabled late still gets its start().
        if (!c || c->started_ || !c->awoken_ || c->destroyQueued_ || !c->enabled_ ||
            !c->object_->activeInHierarchy_ || !c->object_->constructed_)
            continue;
        // Marked and dropped before the call, since c may be gone once start() returns.
        c->started_ = true;
        drop(kWalkStart, i);
        c->start();
    }
}

template <class Call>
void World::walk(std::size_t w, std::uint8_t idleBit, Call call) {
    auto& list = walks_[w];
    walking_ = w;
    // Fixed at entry, so components made during the walk wait for the next one. walkNewFrom_ is
    // the first index such a component can get, which lets wakeUpdate() tell them apart.
    walkEnd_ = list.size();
    walkNewFrom_ = nextFrameIndex_;
    for (walkPos_ = 0; walkPos_ < walkEnd_; ++walkPos_) {
        Component* c = list[walkPos_];
        if (!c || !c->started_ || !c->enabled_ || c->destroyQueued_ || !c->object_->activeInHierarchy_)
            continue;
        // Copied because the call may destroy c, while wakeUpdate() still needs to know how far
        // the walk has come.
        walkAt_ = c->frameIndex_;
        call(c);
        // Still in its slot means still alive; the base class's empty body says never again.
        if (walkPos_ < list.size() && list[walkPos_] == c && (c->idlePhases_ & idleBit)) drop(w, walkPos_);
    }
    // kWalks is no list's index and stands for no walk under way.
    walking_ = kWalks;
}

void World::sleepUpdate(Component& c) {
    std::uint32_t slot = c.walkSlot_[kWalkUpdate];
    // Not on the update list, so updateAsleep_ stays false and wakeUpdate() will not add it.
    if (slot >= walks_[kWalkUpdate].size() || walks_[kWalkUpdate][slot] != &c) return;
    drop(kWalkUpdate, slot);
    c.updateAsleep_ = true;
}

// Puts the component back by its frame index, skipping holes from the end. With 3, 5, hole, 9 in
// the list, waking 7 passes 9 and the hole, stops behind 5 and inserts at slot 2.
void World::wakeUpdate(Component& c) {
    if (!c.updateAsleep_) return;
    c.updateAsleep_ = false;
    auto& list = walks_[kWalkUpdate];
    // After the last live component older than it: its place in creation order.
    std::size_t at = list.size();
    while (at > 0 && (!list[at - 1] || list[at - 1]->frameIndex_ > c.frameIndex_)) --at;
    bool ahead = false;
    if (walking_ == kWalkUpdate) {
        // Older than the one being called: passed over this frame, as if walked doing nothing.
        // Younger: reached this frame, unless made during this walk.
        ahead = c.frameIndex_ > walkAt_;
        // Happens when the component being called has left its own slot; the insert must lie past
        // walkPos_ for the loop to reach it.
        if (ahead && at <= walkPos_) at = walkPos_ + 1;  // only holes lie between
    }
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), &c);
    // The insert moved everything behind it up by one, so the stored slots must follow.
    for (std::size_t i = at; i < list.size(); ++i)
        if (list[i]) list[i]->walkSlot_[kWalkUpdate] = static_cast<std::uint32_t>(i);
    if (walking_ == kWalkUpdate) {
        if (!ahead) {
            // The current slot moved up too: position 4 of 10 becomes 5 of 11. Without this the
            // loop would come to the same component again.
            ++walkPos_;
            ++walkEnd_;
        } else if (c.frameIndex_ < walkNewFrom_) {
            // One more entry now lies ahead, and without this the last one would fall outside the
            // walk.
            ++walkEnd_;
        }
    }
}

void World::fixedUpdatePhase() {
    walk(kWalkFixed, Component::kIdleFixedUpdate, [](Component* c) { c->fixedUpdate(); });
}
void World::updatePhase() {
    walk(kWalkUpdate, Component::kIdleUpdate, [](Component* c) { c->update(); });
}
void World::lateUpdatePhase() {
    walk(kWalkLate, Component::kIdleLateUpdate, [](Component* c) { c->lateUpdate(); });
}

void World::flushDestroyed() {
    double now = Time::timeAsDouble();
    std::vector<Pending> due;
    std::vector<Pending> later;
    // The small tolerance keeps rounding in the time sum from putting a destroy off by a frame.
    // Splitting the list first lets hooks below queue more destroys, which wait for the next
    // flush.
    for (auto& p : pending_) (p.at <= now + 1e-7 ? due : later).push_back(p);
    pending_ = std::move(later);
    for (auto& p : due) {
        if (Component* c = p.component.get()) {
            SceneObject& o = c->sceneObject();
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->onDisable();
            }
            if (c->awoken_ && o.constructed_) c->onDestroy();
            // Has to come before the erase, which frees the component; the walk lists would
            // otherwise keep a pointer to it.
            releaseComponent(*c);
            auto& list = o.components_;
            std::erase_if(list, [c](auto& u) { return u.get() == c; });
        } else if (SceneObject* o = p.object.get()) {
            destroyNow(*o);
        }
    }
    for (std::size_t w = 0; w < kWalks; ++w) {
        if (!walkHoles_[w]) continue;
        auto& list = walks_[w];
        // Closing the holes shifts what follows, so slots are numbered anew: in X, hole, Y the
        // last goes from 2 to 1.
        std::erase(list, nullptr);
        for (std::size_t i = 0; i < list.size(); ++i) list[i]->walkSlot_[w] = static_cast<std::uint32_t>(i);
        walkHoles_[w] = false;
    }
}

// Goes through the list in order and returns the first match, so among objects of the same name
// the earliest in the list wins.
SceneObject* World::find(std::string_view name, bool includeInactive) const {
    for (auto& o : objects_)
        if (o->name_ == name && !o->destroyQueued_ && (includeInactive || o->activeInHierarchy_))
            return o.get();
    return nullptr;
}

SceneObject* World::findWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (o->tag_ == tag && !o->destroyQueued_ && o->activeInHierarchy_) return o.get();
    return nullptr;
}

std::vector<SceneObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (o->tag_ == tag && !o->destroyQueued_ && o->activeInHierarchy_) out.push_back(o.get());
    return out;
}

// Unlike find(), this includes objects already queued for destruction and inactive ones.
std::vector<SceneObject*> World::roots(int sceneId) const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (!o->parentObject() && o->sceneId_ == sceneId) out.push_back(o.get());
    return out;
}

std::vector<SceneObject*> World::allRoots() const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (!o->parentObject()) out.push_back(o.get());
    return out;
}

// The first part is sought among the roots, each later one among direct children, active or not.
// For "/Room/Door", nextPart() returns Room and leaves Door, then returns Door and leaves nothing,
// which ends the loop. A path without the leading slash gives null.
SceneObject* World::findByPath(std::string_view path) const {
    if (path.empty() || path[0] != '/') return nullptr;
    path.remove_prefix(1);
    auto nextPart = [&path]() {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        return part;
    };
    std::string_view first = nextPart();
    SceneObject* cur = nullptr;
    for (auto& o : objects_)
        if (!o->parentObject() && o->name_ == first && !o->destroyQueued_) {
            cur = o.get();
            break;
        }
    while (cur && !path.empty()) {
        std::string_view part = nextPart();
        Transform* t = cur->transform().find(part);
        cur = t ? &t->sceneObject() : nullptr;
    }
    return cur;
}

Component* World::findComponentByTypeName(std::string_view type, bool includeInactive) const {
    for (auto& o : objects_) {
        if (o->destroyQueued_ || (!includeInactive && !o->activeInHierarchy_)) continue;
        if (Component* c = o->getComponentByTypeName(type)) return c;
    }
    return nullptr;
}

SceneObject* instantiateEmpty(std::string name) { return World::current().createObject(std::move(name)); }
// These free functions act on the current world and accept null, which does nothing.
void destroy(SceneObject* obj, float delaySeconds) {
    if (obj) World::current().destroy(*obj, delaySeconds);
}
void destroy(Component* c) {
    if (c) World::current().destroy(*c);
}
void dontDestroyOnLoad(SceneObject* obj) {
    if (obj) World::current().dontDestroyOnLoad(*obj);
}

}  // namespace engine
