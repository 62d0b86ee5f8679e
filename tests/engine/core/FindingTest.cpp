/*
 * Tests how components and objects are looked up: across the whole world by name, type, type name
 * or tag, and within a branch through children or parents. The tests put labelled markers on small
 * hierarchies, switch parts of them off, and compare the labels that come back, so both the choice
 * of matches and their order are checked. World-wide results are expected in creation order, and
 * branch results depth first in hierarchy order.
 */
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
struct FoundMarker : Behaviour {
    static void describe(TypeBuilder<FoundMarker>&) {}
    std::string label;
};
TONVIA_TEST_COMPONENT(FoundMarker);

// Derives from FoundMarker so that a search for the base type has to match it too.
struct RareMarker : FoundMarker {
    static void describe(TypeBuilder<RareMarker>&) {}
};
TONVIA_TEST_COMPONENT(RareMarker);

FoundMarker* mark(SceneObject* o, std::string label) {
    auto* m = o->addComponent<FoundMarker>();
    m->label = std::move(label);
    return m;
}

// Turns a failed search into a readable mismatch in the test output instead of a null dereference.
std::string labelOf(const FoundMarker* m) { return m ? m->label : "nothing"; }

std::vector<std::string> labels(const std::vector<FoundMarker*>& ms) {
    std::vector<std::string> out;
    for (FoundMarker* m : ms) out.push_back(m->label);
    return out;
}

class Finding : public EngineFixture {};
}  // namespace

TEST_F(Finding, SceneWideSearchesSeeActiveObjectsUnlessAskedForInactiveOnes) {
    World& w = World::current();
    SceneObject* hidden = SceneObject::create("Hidden");
    hidden->setActive(false);
    SceneObject* parent = SceneObject::create("Parent");
    SceneObject* under = SceneObject::create("Under", &parent->transform());
    parent->setActive(false);  // active itself, but not in the hierarchy
    SceneObject* shown = SceneObject::create("Shown");
    // Each marker carries its object's name, so the labels compared below tell which object was
    // found.
    for (SceneObject* o : {hidden, under, shown}) {
        o->setTag("Coin");
        mark(o, o->name());
    }
    struct Case {
        const char* name;
        SceneObject* object;
        bool visible;
    };
    const Case cases[] = {
        {"active", shown, true}, {"inactive", hidden, false}, {"under an inactive parent", under, false}};
    // Every object must be found when inactive ones are asked for; without that, the two that are
    // not active in the hierarchy give null.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(w.find(c.object->name()), c.visible ? c.object : nullptr);
        EXPECT_EQ(w.find(c.object->name(), true), c.object);
    }
    EXPECT_EQ(labelOf(w.findObjectOfType<FoundMarker>()), "Shown")
        << "the first active one, not the first made";
    EXPECT_EQ(labelOf(w.findObjectOfType<FoundMarker>(true)), "Hidden");
    EXPECT_EQ(labels(w.findObjectsOfType<FoundMarker>()), std::vector<std::string>{"Shown"});
    EXPECT_EQ(labels(w.findObjectsOfType<FoundMarker>(true)),
              (std::vector<std::string>{"Hidden", "Under", "Shown"}));
    EXPECT_EQ(&w.findComponentByTypeName("FoundMarker")->sceneObject(), shown);
    EXPECT_EQ(&w.findComponentByTypeName("FoundMarker", true)->sceneObject(), hidden);
    EXPECT_EQ(w.findAllWithTag("Coin"), std::vector<SceneObject*>{shown});
    EXPECT_EQ(w.findWithTag("Coin"), shown);
    // With the last visible object switched off, the searches have matches left in the world but
    // must return null.
    shown->setActive(false);
    EXPECT_EQ(w.findObjectOfType<FoundMarker>(), nullptr);
    EXPECT_EQ(w.findWithTag("Coin"), nullptr);
}

// A search remembers the types that were not what it looked for; later searches still find
// a newcomer, a subtype, the first match in creation order, and skip one being destroyed.
TEST_F(Finding, ASceneWideSearchThatFoundNothingStillFindsWhatComesLater) {
    World& w = World::current();
    SceneObject* first = SceneObject::create("First");
    mark(first, "plain");
    EXPECT_EQ(w.findObjectOfType<RareMarker>(), nullptr);
    // Repeated on purpose: this search runs after the first one has already met FoundMarker and
    // ruled it out.
    EXPECT_EQ(w.findObjectOfType<RareMarker>(), nullptr);

    SceneObject* second = SceneObject::create("Second");
    auto* rare = second->addComponent<RareMarker>();
    rare->label = "rare";
    EXPECT_EQ(w.findObjectOfType<RareMarker>(), rare);
    // The rare marker matches this search as well, but the plain one was made first and wins.
    EXPECT_EQ(labelOf(w.findObjectOfType<FoundMarker>()), "plain");

    SceneObject* third = SceneObject::create("Third");
    auto* later = third->addComponent<RareMarker>();
    later->label = "later";
    // destroy waits for the end of the frame, and no frame runs here, so the search itself must
    // pass over the doomed component.
    w.destroy(*rare);
    EXPECT_EQ(w.findObjectOfType<RareMarker>(), later);
    first->setActive(false);
    // The plain marker is now inactive and the first rare one is being destroyed, which leaves the
    // third object's marker, matched through its base type.
    EXPECT_EQ(labelOf(w.findObjectOfType<FoundMarker>()), "later");
}

TEST_F(Finding, OnAnObjectOrItsChildrenLooksAtTheObjectFirstThenActiveChildrenDepthFirst) {
    //  root ── a (inactive) ── a1
    //       ├─ b ── b1 ── b11
    //       │    └─ b2
    //       └─ c
    SceneObject* root = SceneObject::create("root");
    auto child = [](SceneObject* p, const char* n) { return SceneObject::create(n, &p->transform()); };
    SceneObject* a = child(root, "a");
    SceneObject* a1 = child(a, "a1");
    SceneObject* b = child(root, "b");
    SceneObject* b1 = child(b, "b1");
    SceneObject* b11 = child(b1, "b11");
    SceneObject* b2 = child(b, "b2");
    SceneObject* c = child(root, "c");
    a->setActive(false);
    // Markers are added in an order unlike the hierarchy's, so a result sorted by component
    // creation would fail. Neither root, b nor b1 has one yet.
    for (SceneObject* o : {c, b2, b11, a1, a}) mark(o, o->name());

    EXPECT_EQ(labelOf(root->getComponentInChildren<FoundMarker>()), "b11")
        << "b's branch comes before c, deepest first";
    // With inactive children included, a is the first child of root and is met before anything in
    // b's branch.
    EXPECT_EQ(labelOf(root->getComponentInChildren<FoundMarker>(true)), "a");
    EXPECT_EQ(labels(root->getComponentsInChildren<FoundMarker>()),
              (std::vector<std::string>{"b11", "b2", "c"}));
    EXPECT_EQ(labels(root->getComponentsInChildren<FoundMarker>(true)),
              (std::vector<std::string>{"a", "a1", "b11", "b2", "c"}));

    // The newest marker of them all, yet it must come first because the search starts at the
    // object itself.
    mark(root, "root");
    EXPECT_EQ(labelOf(root->getComponentInChildren<FoundMarker>()), "root");
    EXPECT_EQ(labels(root->getComponentsInChildren<FoundMarker>()),
              (std::vector<std::string>{"root", "b11", "b2", "c"}));
    EXPECT_EQ(labelOf(a->getComponentInChildren<FoundMarker>()), "a")
        << "the object itself is looked at whatever its state";
    EXPECT_EQ(labels(a->getComponentsInChildren<FoundMarker>()), std::vector<std::string>{"a"})
        << "its children are inactive with it";
    // Neither b1 nor b carries a marker, so the search climbs two levels to reach root.
    EXPECT_EQ(labelOf(b1->getComponentInParent<FoundMarker>()), "root");
}

TEST_F(Finding, EveryObjectStartsUntagged) {
    SceneObject* made = SceneObject::create("Made");
    SceneObject* child = SceneObject::create("Child", &made->transform());
    SceneObject* plain = instantiateEmpty("Plain");
    for (SceneObject* o : {made, child, plain}) EXPECT_EQ(o->tag(), "Untagged");
    EXPECT_TRUE(made->compareTag("Untagged"));
    // The exact count also shows that the world holds no other active untagged object when the
    // test begins.
    EXPECT_EQ(World::current().findAllWithTag("Untagged").size(), 3u);
}
