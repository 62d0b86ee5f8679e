#include <string>
#include <vector>

#include "engine/core/RoutineScheduler.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
std::vector<std::string> g_calls;
std::string g_nextLabel = "r";

class Recorder : public Behaviour {
public:
    static void describe(TypeBuilder<Recorder>&) {}
    std::string label = g_nextLabel;
    std::function<void(Recorder&)> onUpdate;
    void awake() override { g_calls.push_back(label + ".awake"); }
    void onEnable() override { g_calls.push_back(label + ".onEnable"); }
    void start() override { g_calls.push_back(label + ".start"); }
    void update() override {
        g_calls.push_back(label + ".update");
        if (onUpdate) onUpdate(*this);
    }
    void lateUpdate() override { g_calls.push_back(label + ".lateUpdate"); }
    void onDisable() override { g_calls.push_back(label + ".onDisable"); }
    void onDestroy() override { g_calls.push_back(label + ".onDestroy"); }
};
TONVIA_COMPONENT(Recorder);

Recorder* addRecorder(SceneObject* o, std::string label) {
    g_nextLabel = std::move(label);
    return o->addComponent<Recorder>();
}

class Lifecycle : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        g_calls.clear();
    }
};
}  // namespace

TEST_F(Lifecycle, LoadedObjectsWakeAllBeforeAnyStartAndStartBeforeUpdate) {
    World& w = World::current();
    SceneObject* a = w.createObject("A", nullptr, false, false);
    SceneObject* b = w.createObject("B", nullptr, false, false);
    addRecorder(a, "a");
    addRecorder(b, "b");
    EXPECT_TRUE(g_calls.empty()) << "no hooks while a loader is still building";
    w.finishConstruction(*a);
    w.finishConstruction(*b);
    frame();
    std::vector<std::string> want = {"a.awake", "a.onEnable", "b.awake",  "b.onEnable",    "a.start",
                                     "b.start", "a.update",   "b.update", "a.lateUpdate", "b.lateUpdate"};
    EXPECT_EQ(g_calls, want);
}

TEST_F(Lifecycle, ObjectMadeDuringUpdateStartsNextFrameBeforeItsFirstUpdate) {
    SceneObject* a = SceneObject::create("A");
    Recorder* ra = addRecorder(a, "a");
    frame();
    g_calls.clear();
    ra->onUpdate = [](Recorder& self) {
        self.onUpdate = nullptr;
        addRecorder(SceneObject::create("B"), "b");
    };
    frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.update", "b.awake", "b.onEnable", "a.lateUpdate"}));
    g_calls.clear();
    frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b.start", "a.update", "b.update", "a.lateUpdate", "b.lateUpdate"}));
}

TEST_F(Lifecycle, InactiveObjectWakesAtFirstActivationAndStartWaits) {
    SceneObject* a = SceneObject::create("A");
    a->setActive(false);
    addRecorder(a, "a");
    frames(2);
    EXPECT_TRUE(g_calls.empty());
    a->setActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.awake", "a.onEnable"}));
    frame();
    EXPECT_EQ(g_calls[2], "a.start");
}

TEST_F(Lifecycle, DeactivatingParentDisablesChildrenAndDestroyRunsHooksAtFrameEnd) {
    SceneObject* p = SceneObject::create("P");
    SceneObject* c = SceneObject::create("C", &p->transform());
    addRecorder(p, "p");
    addRecorder(c, "c");
    frame();
    g_calls.clear();
    p->setActive(false);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.onDisable", "c.onDisable"}));
    EXPECT_FALSE(c->activeInHierarchy());
    EXPECT_TRUE(c->activeSelf());
    p->setActive(true);
    g_calls.clear();
    Ref<SceneObject> rc(c);
    destroy(p);
    EXPECT_TRUE(rc) << "destruction waits for the end of the frame";
    frame();
    EXPECT_FALSE(rc);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.update", "c.update", "p.lateUpdate", "c.lateUpdate", "p.onDisable",
                                                 "c.onDisable", "p.onDestroy", "c.onDestroy"}));
}

TEST_F(Lifecycle, OnDestroyOnlyForComponentsThatWoke) {
    SceneObject* a = SceneObject::create("A");
    a->setActive(false);
    addRecorder(a, "a");
    destroy(a);
    frame();
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(Lifecycle, DisabledBehaviourSkipsUpdateButWakes) {
    SceneObject* a = SceneObject::create("A");
    a->setActive(false);
    Recorder* r = addRecorder(a, "a");
    r->setEnabled(false);
    a->setActive(true);
    frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.awake"}));
    r->setEnabled(true);
    frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.awake", "a.onEnable", "a.start", "a.update", "a.lateUpdate"}));
}

TEST_F(Lifecycle, FindSeesActiveObjectsUnlessAskedAndRefsGoEmpty) {
    World& w = World::current();
    SceneObject* a = SceneObject::create("Thing");
    a->setTag("coin");
    a->setActive(false);
    EXPECT_EQ(w.find("Thing"), nullptr);
    EXPECT_EQ(w.find("Thing", true), a);
    EXPECT_EQ(w.findWithTag("coin"), nullptr);
    a->setActive(true);
    EXPECT_EQ(w.findWithTag("coin"), a);
    EXPECT_EQ(SceneObject::create("X")->tag(), "Untagged");
    Ref<Recorder> r(addRecorder(a, "a"));
    destroy(r.get());
    EXPECT_TRUE(r);
    frame();
    EXPECT_FALSE(r);
    EXPECT_NE(w.find("Thing"), nullptr) << "destroying a component leaves its object";
}

TEST_F(Lifecycle, ParentingKeepsWorldPlacement) {
    SceneObject* p = SceneObject::create("P");
    p->transform().setPosition({10, 0, 0});
    p->transform().setEulerAngles({0, 90, 0});
    p->transform().setLocalScale({2, 2, 2});
    SceneObject* c = SceneObject::create("C");
    c->transform().setPosition({10, 0, 4});
    c->transform().setParent(&p->transform());
    Vector3 pos = c->transform().position();
    EXPECT_NEAR(pos.x, 10, 1e-4);
    EXPECT_NEAR(pos.z, 4, 1e-4);
    EXPECT_NEAR(c->transform().lossyScale().x, 1, 1e-4);
    Vector3 f = c->transform().forward();
    EXPECT_NEAR(f.z, 1, 1e-4);
    EXPECT_NEAR(c->transform().localPosition().x, -2, 1e-4) << "4 along world Z is -2 along the turned, doubled parent's X";
    EXPECT_EQ(World::current().findByPath("/P/C"), c);
}
