/*
 * Tests the order in which behaviours receive their hooks, and what activation, destruction,
 * parenting, routines and scene changes do to that order. Recorder and the smaller behaviours
 * append "label.hook" strings to one shared list, and the tests run frames by hand and compare the
 * list with the expected sequence. Since the list is global, it is cleared in set-up and again
 * before each stretch that matters. Several tests change the world from inside a running update,
 * to pin down what the frame walk does with components removed, added or woken under it.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
std::vector<std::string> g_calls;
// The label a Recorder takes when it is constructed. It has to be in place beforehand, because on
// an active object addComponent already runs awake and onEnable, which log it.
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
        // Runs after the update has been logged, so whatever the callback causes appears behind
        // "label.update" in the list.
        if (onUpdate) onUpdate(*this);
    }
    void lateUpdate() override { g_calls.push_back(label + ".lateUpdate"); }
    void onDisable() override { g_calls.push_back(label + ".onDisable"); }
    void onDestroy() override { g_calls.push_back(label + ".onDestroy"); }
};
TONVIA_TEST_COMPONENT(Recorder);

Recorder* addRecorder(SceneObject* o, std::string label) {
    g_nextLabel = std::move(label);
    return o->addComponent<Recorder>();
}

class Lifecycle : public EngineFixture {
protected:
    void SetUp() override {
        // The base set-up goes first, so that the list is empty when the test body starts whatever
        // that step did.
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
    // Finishing an object wakes and enables it at once, so A is through both hooks before B gets
    // its first. The starts are left for the frame, which is why they come after both pairs.
    w.finishConstruction(*a);
    w.finishConstruction(*b);
    frame();
    std::vector<std::string> want = {"a.awake", "a.onEnable", "b.awake",  "b.onEnable",   "a.start",
                                     "b.start", "a.update",   "b.update", "a.lateUpdate", "b.lateUpdate"};
    EXPECT_EQ(g_calls, want);
}

TEST_F(Lifecycle, ObjectMadeDuringUpdateStartsNextFrameBeforeItsFirstUpdate) {
    SceneObject* a = SceneObject::create("A");
    Recorder* ra = addRecorder(a, "a");
    frame();
    g_calls.clear();
    ra->onUpdate = [](Recorder& self) {
        // Cleared so that B is made in this frame only and the next one shows a plain update of A.
        self.onUpdate = nullptr;
        addRecorder(SceneObject::create("B"), "b");
    };
    frame();
    // B wakes inside A's update, but gets neither update nor lateUpdate in this frame because it
    // has not started.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.update", "b.awake", "b.onEnable", "a.lateUpdate"}));
    g_calls.clear();
    frame();
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"b.start", "a.update", "b.update", "a.lateUpdate", "b.lateUpdate"}));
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
    // Entries 0 and 1 are the awake and onEnable checked above, so start is the first thing the
    // frame adds.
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
    // The child's own switch is untouched; it is off just because its parent is. That is what lets
    // it come back when the parent does.
    EXPECT_TRUE(c->activeSelf());
    p->setActive(true);
    // Drops the onEnable calls that the reactivation has just logged.
    g_calls.clear();
    Ref<SceneObject> rc(c);
    destroy(p);
    EXPECT_TRUE(rc) << "destruction waits for the end of the frame";
    frame();
    EXPECT_FALSE(rc);
    // The doomed branch still gets a full frame of updates. Then both objects are disabled before
    // either is destroyed, parent ahead of child.
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"p.update", "c.update", "p.lateUpdate", "c.lateUpdate", "p.onDisable",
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
    // Switched off while the object is still inactive, so that awake has not run yet and the
    // activation below finds a disabled behaviour.
    r->setEnabled(false);
    a->setActive(true);
    frame();
    // Waking depends on the object alone, while onEnable, start and the updates also need the
    // behaviour enabled.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.awake"}));
    r->setEnabled(true);
    frame();
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"a.awake", "a.onEnable", "a.start", "a.update", "a.lateUpdate"}));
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
    // The component is still there until the frame ends, so the reference holds for now.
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
    // C lies 4 ahead of P along world Z. P's quarter turn points its X axis along negative Z,
    // which makes that -4, and its scale of 2 halves it to -2. World position, scale and facing
    // must come out as they were before, within float rounding.
    Vector3 pos = c->transform().position();
    EXPECT_NEAR(pos.x, 10, 1e-4);
    EXPECT_NEAR(pos.z, 4, 1e-4);
    EXPECT_NEAR(c->transform().lossyScale().x, 1, 1e-4);
    Vector3 f = c->transform().forward();
    EXPECT_NEAR(f.z, 1, 1e-4);
    EXPECT_NEAR(c->transform().localPosition().x, -2, 1e-4)
        << "4 along world Z is -2 along the turned, doubled parent's X";
    EXPECT_EQ(World::current().findByPath("/P/C"), c);
}

namespace {
// Looks at the rest of its branch from inside its own hooks.
class BranchProbe : public Behaviour {
public:
    std::function<void(BranchProbe&)> onAwake;
    void awake() override {
        if (onAwake) onAwake(*this);
    }
};

// Never ends by itself, so if its routine is gone, something stopped it.
Routine waitForever() {
    for (;;) co_await nextFrame();
}
}  // namespace

TEST_F(Lifecycle, ActivatingAParentMakesTheWholeBranchActiveBeforeTheFirstHook) {
    SceneObject* p = SceneObject::create("P");
    p->setActive(false);
    SceneObject* c = SceneObject::create("C", &p->transform());
    SceneObject* off = SceneObject::create("Off", &c->transform());
    off->setActive(false);
    // P must be inactive here: awake then waits for the activation, which leaves time to set
    // onAwake first.
    auto* probe = p->addComponent<BranchProbe>();
    Recorder* rc = addRecorder(c, "c");
    addRecorder(off, "off");
    bool childActive = false;
    bool found = false;
    RoutineHandle onChild;
    // Runs in the middle of P's activation, before C has had any hook. The results are stored and
    // checked afterwards.
    probe->onAwake = [&](BranchProbe&) {
        childActive = c->activeInHierarchy();
        found = World::current().find("C") == c;
        onChild = RoutineScheduler::current().start(*rc, waitForever());
    };
    LogCapture log;
    p->setActive(true);
    EXPECT_TRUE(childActive);
    EXPECT_TRUE(found);
    EXPECT_TRUE(onChild) << "a routine started on a child from the parent's creation hook runs";
    // Nothing may be logged either, so the routine start on a child that has not yet woken must
    // pass without a complaint.
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.awake", "c.onEnable"}))
        << "the inactive grandchild sleeps on";
    EXPECT_FALSE(off->activeInHierarchy());
}

TEST_F(Lifecycle, DeactivationTellsOnlyEnabledBehavioursOfActiveObjectsAndStopsAllTheirRoutines) {
    SceneObject* p = SceneObject::create("P");
    SceneObject* c = SceneObject::create("C", &p->transform());
    SceneObject* off = SceneObject::create("Off", &p->transform());
    off->setActive(false);
    Recorder* rp = addRecorder(p, "p");
    Recorder* quiet = addRecorder(p, "quiet");
    Recorder* rc = addRecorder(c, "c");
    addRecorder(off, "off");
    // The object stays active and just this behaviour is off, so it has no onDisable left to
    // receive when the parent is switched off.
    quiet->setEnabled(false);
    auto& routines = RoutineScheduler::current();
    for (Recorder* r : {rp, quiet, rc}) routines.start(*r, waitForever());
    // Lets the behaviours start and the routines take a step before the deactivation is measured.
    frame();
    g_calls.clear();
    p->setActive(false);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.onDisable", "c.onDisable"}));
    EXPECT_EQ(routines.count(), 0u) << "the disabled behaviour's routine and the child's stop too";
}

TEST_F(Lifecycle, StartRunsOnceAndOnlyWhileEnabledOnAnActiveObject) {
    struct Case {
        const char* name;
        std::function<void(SceneObject&, Recorder&)> hold;     // before the first frames
        std::function<void(SceneObject&, Recorder&)> release;  // afterwards
        // Both numbers count from the start of the case, so 1 and 1 means that release brought no
        // second start.
        int startsWhileHeld, startsAfter;
    };
    const Case cases[] = {
        {"a plain behaviour", [](SceneObject&, Recorder&) {}, [](SceneObject&, Recorder&) {}, 1, 1},
        {"disabled, then enabled", [](SceneObject&, Recorder& r) { r.setEnabled(false); },
         [](SceneObject&, Recorder& r) { r.setEnabled(true); }, 0, 1},
        {"inactive, then activated", [](SceneObject& o, Recorder&) { o.setActive(false); },
         [](SceneObject& o, Recorder&) { o.setActive(true); }, 0, 1},
        {"switched off and on again after its start", [](SceneObject&, Recorder&) {},
         [](SceneObject& o, Recorder& r) {
             // Object and behaviour are switched in an interleaved order, so the component passes
             // through states where just one of the two is on. None of them may bring start back.
             o.setActive(false);
             r.setEnabled(false);
             o.setActive(true);
             r.setEnabled(true);
         },
         1, 1},
        {"enabled on an object that stays inactive",
         [](SceneObject& o, Recorder& r) {
             r.setEnabled(false);
             o.setActive(false);
         },
         [](SceneObject&, Recorder& r) { r.setEnabled(true); }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh world; otherwise the Recorder of the previous case would go on
        // logging "a" entries.
        Engine::instance().reset();
        g_calls.clear();
        SceneObject* o = SceneObject::create("A");
        Recorder* r = addRecorder(o, "a");
        c.hold(*o, *r);
        frames(3);
        EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "a.start"), c.startsWhileHeld);
        c.release(*o, *r);
        frames(3);
        EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "a.start"), c.startsAfter);
        auto firstUpdate = std::find(g_calls.begin(), g_calls.end(), "a.update");
        // In the last case no update ever runs, and there is no order to check.
        if (firstUpdate != g_calls.end()) {
            EXPECT_LT(std::find(g_calls.begin(), g_calls.end(), "a.start"), firstUpdate);
        }
    }
}

TEST_F(Lifecycle, DelayedDestroyCountsScaledTime) {
    struct Case {
        float timeScale;
        float delay;
        int framesStanding;  // at 60 frames a second
    };
    // Half a second is 30 frames at 60 a second, so the object stands after 29 and is gone after
    // the next. At half speed it takes 60 frames, at double speed 15. With no delay it goes at the
    // end of the first frame.
    const Case cases[] = {{1, 0.5f, 29}, {0.5f, 0.5f, 59}, {2, 0.5f, 14}, {1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.timeScale << ", " << c.delay << " s");
        Engine::instance().reset();
        Time::setTimeScale(c.timeScale);
        Ref<SceneObject> o(SceneObject::create("Doomed"));
        destroy(o.get(), c.delay);
        frames(c.framesStanding);
        EXPECT_TRUE(o);
        // Without a delay the object is already on its way out at the end of this frame, so the
        // lookup is checked just for objects still waiting.
        if (c.delay > 0) {
            EXPECT_EQ(World::current().find("Doomed"), o.get()) << "still found while it waits";
        }
        frame();
        EXPECT_FALSE(o);
    }
    Engine::instance().reset();
    Time::setTimeScale(0);
    Ref<SceneObject> frozen(SceneObject::create("Frozen"));
    destroy(frozen.get(), 0.1f);
    // Two seconds of frames, twenty times the delay.
    frames(120);
    EXPECT_TRUE(frozen) << "no scaled time passes at time scale 0";
}

TEST_F(Lifecycle, OnDestroyOnlyForBehavioursWhoseCreationHookRan) {
    struct Case {
        const char* name;
        std::function<Recorder*()> make;
        bool woke;
    };
    const Case cases[] = {
        {"component on an inactive object",
         [] {
             SceneObject* o = SceneObject::create("A");
             o->setActive(false);
             return addRecorder(o, "a");
         },
         false},
        {"object under an inactive parent",
         [] {
             SceneObject* p = SceneObject::create("P");
             p->setActive(false);
             return addRecorder(SceneObject::create("A", &p->transform()), "a");
         },
         false},
        {"object that woke and was then switched off",
         [] {
             SceneObject* o = SceneObject::create("A");
             Recorder* r = addRecorder(o, "a");
             o->setActive(false);
             return r;
         },
         true},
    };
    for (const Case& c : cases) {
        // Destroying the object and destroying just the component must agree on whether onDestroy
        // is due.
        for (bool wholeObject : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << c.name << (wholeObject ? ", object destroyed" : ", component destroyed"));
            Engine::instance().reset();
            Recorder* r = c.make();
            // Drops what make logged, including awake and onDisable in the last case, so that
            // onDestroy alone can remain.
            g_calls.clear();
            if (wholeObject)
                destroy(&r->sceneObject());
            else
                destroy(r);
            frame();
            EXPECT_EQ(g_calls, c.woke ? std::vector<std::string>{"a.onDestroy"} : std::vector<std::string>{});
        }
    }
}

TEST_F(Lifecycle, AKeptBranchSurvivesItsOldSceneEvenInPiecesMovedLater) {
    World& w = World::current();
    // Objects made from here on belong to scene 1, until the active scene changes below.
    w.setActiveSceneId(1);
    SceneObject* kept = SceneObject::create("Kept");
    dontDestroyOnLoad(kept);
    SceneObject* s = SceneObject::create("SceneRoot");
    SceneObject* c = SceneObject::create("C", &s->transform());
    SceneObject* d = SceneObject::create("D", &c->transform());
    // C was made in scene 1 but moves under the kept object, taking D along.
    c->transform().setParent(&kept->transform());
    d->transform().setParent(nullptr);  // lifted off the kept branch: stays with it
    Ref<SceneObject> rs(s), rc(c), rd(d), rk(kept);
    w.setActiveSceneId(2);
    // The check below follows without a frame, so the scene's objects must be gone as soon as this
    // returns.
    w.destroyScene(1);
    EXPECT_FALSE(rs);
    EXPECT_TRUE(rk);
    EXPECT_TRUE(rc);
    EXPECT_TRUE(rd);
}

namespace {
// Types that act in one phase only: the frame walks leave the others out.
class LateOnly : public Behaviour {
public:
    static void describe(TypeBuilder<LateOnly>&) {}
    std::string label;
    void start() override { g_calls.push_back(label + ".start"); }
    void lateUpdate() override { g_calls.push_back(label + ".lateUpdate"); }
};
TONVIA_TEST_COMPONENT(LateOnly);
// Overrides no hook, so it must leave no trace in the sequence while sitting between components
// that do.
class Quiet : public Behaviour {
public:
    static void describe(TypeBuilder<Quiet>&) {}
};
TONVIA_TEST_COMPONENT(Quiet);
}  // namespace

TEST_F(Lifecycle, TypesThatActInOnePhaseKeepTheirPlaceAmongTheOthers) {
    SceneObject* a = SceneObject::create("A");
    addRecorder(a, "a");
    a->addComponent<Quiet>();
    // The label can be set after adding, because start, the first hook that logs it, waits for the
    // next frame.
    a->addComponent<LateOnly>()->label = "l";
    Recorder* rb = addRecorder(SceneObject::create("B"), "b");
    for (int i = 0; i < 3; ++i) {
        g_calls.clear();
        frame();
        std::vector<std::string> want = {"a.update", "b.update", "a.lateUpdate", "l.lateUpdate",
                                         "b.lateUpdate"};
        // The starts belong to the first frame only, and run in creation order before any update.
        if (i == 0) want.insert(want.begin(), {"a.start", "l.start", "b.start"});
        EXPECT_EQ(g_calls, want) << "frame " << i;
    }
    // Off and on again: still walked, in its place.
    rb->setEnabled(false);
    // A whole frame passes while b is off, so the walk has run without it before it returns.
    frame();
    rb->setEnabled(true);
    g_calls.clear();
    frame();
    // b keeps its place after l and is not started a second time.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.update", "b.update", "a.lateUpdate", "l.lateUpdate",
                                                 "b.lateUpdate"}));
}

TEST_F(Lifecycle, AComponentRemovedAtOnceDuringAPhaseIsNotCalledAgain) {
    World& w = World::current();
    Recorder* ra = addRecorder(SceneObject::create("A"), "a");
    SceneObject* b = SceneObject::create("B");
    addRecorder(b, "b");
    b->addComponent<Quiet>();
    Recorder* rc = addRecorder(SceneObject::create("C"), "c");
    // Gets the starts out of the way, so the next frame shows updates and removals alone.
    frame();
    // a takes b away at once (as a scene replacement does), c takes itself away.
    ra->onUpdate = [&w, b](Recorder& self) {
        self.onUpdate = nullptr;
        w.destroyNow(*b);
    };
    rc->onUpdate = [&w](Recorder& self) { w.destroyNow(self.sceneObject()); };
    g_calls.clear();
    frame();
    // destroyNow runs its hooks inside the update that calls it, so b's come right after a.update
    // and b is never updated. The walk still goes on to c, whose removal costs it its lateUpdate.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.update", "b.onDisable", "b.onDestroy", "c.update",
                                                 "c.onDisable", "c.onDestroy", "a.lateUpdate"}));
    g_calls.clear();
    frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.update", "a.lateUpdate"}));
}

namespace {
// Updates once after each enable, then sleeps, as an effect waiting to be shown again does.
class Sleeper : public Behaviour {
public:
    static void describe(TypeBuilder<Sleeper>&) {}
    std::string label;
    // Each enable puts the component back in the update walk, which undoes the sleep from its last
    // update.
    void onEnable() override { World::current().wakeUpdate(*this); }
    void update() override {
        g_calls.push_back(label + ".update");
        // Called from within its own update, so the walk has to cope with the component dropping
        // out while it is being visited.
        World::current().sleepUpdate(*this);
    }
};
TONVIA_TEST_COMPONENT(Sleeper);
}  // namespace

TEST_F(Lifecycle, AWokenComponentUpdatesInItsPlaceAsIfWalkedAllAlong) {
    Recorder* ra = addRecorder(SceneObject::create("A"), "a");
    Sleeper* s = SceneObject::create("S")->addComponent<Sleeper>();
    s->label = "s";
    Recorder* rb = addRecorder(SceneObject::create("B"), "b");
    Sleeper* t = SceneObject::create("T")->addComponent<Sleeper>();
    t->label = "t";
    // The sleepers use up the update from their first enable here, which is why the next frame
    // shows just a and b.
    frame();
    g_calls.clear();
    frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.update", "b.update", "a.lateUpdate", "b.lateUpdate"}));
    // Off and on makes onEnable run again, and that wakes the sleeper. Being static, the helper
    // needs no capture and can be used after a closure is gone.
    static constexpr auto reenable = [](Sleeper* x) {
        x->setEnabled(false);
        x->setEnabled(true);
    };
    // Woken before the walk: both in their places.
    reenable(s);
    reenable(t);
    g_calls.clear();
    frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.update", "s.update", "b.update", "t.update",
                                                 "a.lateUpdate", "b.lateUpdate"}));
    // Woken by b during the walk: s is behind it and waits a frame, t is ahead and runs now.
    rb->onUpdate = [&](Recorder& self) {
        Sleeper *first = s, *second = t;  // the closure goes on the next line
        self.onUpdate = nullptr;
        reenable(first);
        reenable(second);
    };
    g_calls.clear();
    frame();
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"a.update", "b.update", "t.update", "a.lateUpdate", "b.lateUpdate"}));
    g_calls.clear();
    frame();
    // s, woken behind the walk in the last frame, now runs in its own place between a and b. t had
    // its turn then and sleeps again.
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"a.update", "s.update", "b.update", "a.lateUpdate", "b.lateUpdate"}));
    // Woken by a whose own slot is gone: t still ahead of it.
    ra->onUpdate = [&](Recorder& self) {
        Sleeper* later = t;  // this closure goes with a
        World::current().destroyNow(self.sceneObject());
        later->setEnabled(false);
        later->setEnabled(true);
    };
    g_calls.clear();
    frame();
    // With a gone, the walk must still know where it stood, so that b follows and t, woken ahead
    // of it, runs in this same frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.update", "a.onDisable", "a.onDestroy", "b.update",
                                                 "t.update", "b.lateUpdate"}));
}

TEST_F(Lifecycle, EmptyingTheWorldDuringAPhaseEndsTheWalk) {
    Recorder* ra = addRecorder(SceneObject::create("A"), "a");
    addRecorder(SceneObject::create("B"), "b");
    frame();
    // Removes the running component along with everything the walk has yet to visit.
    ra->onUpdate = [](Recorder&) { World::current().destroyAll(); };
    g_calls.clear();
    frame();
    // Both objects are disabled before either is destroyed. b gets no update, and the late phase
    // finds nobody left.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.update", "a.onDisable", "b.onDisable", "a.onDestroy",
                                                 "b.onDestroy"}));
    g_calls.clear();
    // The emptied world must still work: a new object goes through its whole cycle in one frame,
    // with no trace of the old walk.
    addRecorder(SceneObject::create("C"), "c");
    frame();
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"c.awake", "c.onEnable", "c.start", "c.update", "c.lateUpdate"}));
}
