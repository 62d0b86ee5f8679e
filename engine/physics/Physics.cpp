#include "engine/physics/Physics.h"

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
// Made on first use: a run, or an engine reset, that never touches physics never builds one.
std::unique_ptr<PhysicsWorld>& worldPtr() {
    static std::unique_ptr<PhysicsWorld> w;
    return w;
}

// Colliders that move by themselves: their poses come back from the solver every step.
std::vector<Ref<Collider>>& moving() {
    static std::vector<Ref<Collider>> m;
    return m;
}

template <class F>
void deliver(SceneObject& to, F&& call) {
    Ref<SceneObject> target(&to);
    std::vector<Ref<Component>> snapshot;
    for (auto& c : to.components()) snapshot.emplace_back(c.get());
    for (const Ref<Component>& r : snapshot) {
        // An earlier reaction may have switched the object off or replaced the scene. One that
        // only asked for its destruction leaves it here, and listening, until the frame ends.
        if (!target || !target->activeInHierarchy()) return;
        if (Component* c = r.get(); c && c->awoken()) call(*c);
    }
}
}  // namespace

PhysicsWorld& Physics::world() {
    auto& w = worldPtr();
    if (!w) w = std::make_unique<PhysicsWorld>();
    return *w;
}

void Physics::install() {
    auto& h = Engine::instance().hooks();
    h.physicsStep = &Physics::step;
    static bool resetHooked = false;
    if (!resetHooked) {
        h.onReset.push_back(&Physics::reset);
        resetHooked = true;
    }
}

void Physics::reset() {
    worldPtr().reset();
    moving().clear();
}

void Physics::noteMoving(Collider& c) {
    for (auto& r : moving())
        if (r.get() == &c) return;
    moving().push_back(Ref<Collider>(&c));
}

void Physics::step(float dt) {
    // Nothing was ever made, so nothing can move or touch.
    if (!worldPtr() && Transform::takeMoved().empty()) return;
    PhysicsWorld& w = world();
    // Only what game code moved since the last step goes to the solver, so a long trail of
    // finished line segments costs nothing per step.
    for (const Ref<Transform>& t : Transform::takeMoved()) {
        if (!t) continue;
        for (Collider* c : t->sceneObject().getComponentsInChildren<Collider>(true)) c->pushPose();
    }
    std::erase_if(moving(), [](const Ref<Collider>& c) { return !c; });
    std::vector<Ref<Collider>> bodies = moving();
    w.step(dt);
    for (auto& c : bodies)
        if (c) c->pullPose();
    Transform::takeMoved();  // the solver's own writes are already in the bodies
    // Reactions run after the solver, on a copy: they may add or remove bodies.
    std::vector<ContactEvent> events = w.events();
    for (const ContactEvent& e : events) {
        Ref<Collider> a(Collider::fromUser(e.userA));
        Ref<Collider> b(Collider::fromUser(e.userB));
        if (!a || !b) continue;
        if (e.kind == ContactEvent::Kind::TriggerEnter) {
            deliver(a->sceneObject(), [&](Component& c) {
                if (b) c.onTriggerEnter(*b);
            });
            deliver(b->sceneObject(), [&](Component& c) {
                if (a) c.onTriggerEnter(*a);
            });
        } else {
            Collision ca{b.get(), &b->sceneObject(), e.point, e.normal, e.relativeVelocity};
            deliver(a->sceneObject(), [&](Component& c) {
                if (b) c.onCollisionEnter(ca);
            });
            if (!a || !b) continue;
            Collision cb{a.get(), &a->sceneObject(), e.point, -e.normal, -e.relativeVelocity};
            deliver(b->sceneObject(), [&](Component& c) {
                if (a) c.onCollisionEnter(cb);
            });
        }
    }
}

std::optional<RaycastHit> Physics::raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                           LayerMask mask, QueryTriggerInteraction triggers) {
    auto hit =
        world().raycast(origin, direction, maxDistance, mask, triggers == QueryTriggerInteraction::Collide);
    if (!hit) return std::nullopt;
    return RaycastHit{Collider::fromUser(hit->user), hit->point, hit->normal, hit->distance};
}

}  // namespace engine
