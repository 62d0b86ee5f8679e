/*
 * Checks how SceneManager resolves, loads, replaces and refuses scenes, both at once and
 * asynchronously. The main fixture writes a small content tree, and its LoadRecorder components
 * append their hook calls to a shared list that takeCalls() reads and empties, so many tests
 * compare exact call orders. An asynchronous test asks for a load, waits for the parse, then steps
 * frames to reach activation. One derived fixture spreads the build of a scene over several
 * frames, and a separate one loads the project's own content. SceneManager, World and Physics are
 * reached through global accessors, so settings changed in a test have to be put back.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "DataTestSupport.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/core/World.h"
#include "engine/data/AssetCache.h"
#include "engine/data/SceneManager.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace engine;
using datatest::LoadProbe;
using datatest::LoadRecorder;

namespace {

// Gives its tests three listed scenes whose differences matter: Boot states its name, Second
// leaves it out, and Named states one that differs from its file name.
class SceneManagerTest : public datatest::DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        // The position in this list is the build index: Boot is 0, Second is 1 and the scene in
        // Named.json is 2. Tests here rely on those numbers.
        content_->write(
            "build.json",
            R"({"scenes": ["scenes/Boot.json", "scenes/level/Second.json", "scenes/Named.json"]})");
        // B hangs under A while C is a root of its own, so Boot yields three objects but two
        // roots, and the hook order shows both the parent-to-child and the root-to-root sequence.
        content_->write("scenes/Boot.json", R"({"name": "Boot", "objects": [
            {"id": "a", "name": "A", "components": [{"type": "LoadRecorder"}]},
            {"id": "b", "name": "B", "parent": "a", "components": [{"type": "LoadRecorder"}]},
            {"id": "c", "name": "C", "components": [{"type": "LoadRecorder"}]}]})");
        // No "name": it is called after its file.
        content_->write("scenes/level/Second.json", R"({"objects": [
            {"id": "s", "name": "S", "components": [{"type": "LoadRecorder"}]}]})");
        // "name" after the objects, as a hand-edited file might have it.
        content_->write("scenes/Named.json", R"({"objects": [{"id": "n"}], "name": "Other Name"})");
    }
    SceneManager& sm() { return SceneManager::instance(); }
    // Passes true so that inactive objects are found too; a null result then means the object is
    // not in the world, not that it is merely switched off.
    static SceneObject* find(std::string_view name) { return World::current().find(name, true); }
    // Hands over the hooks recorded since the last take. The copy is made before the clear, so a
    // test can call this right before a step and later see just what that step caused.
    static std::vector<std::string> takeCalls() {
        auto c = LoadRecorder::calls();
        LoadRecorder::calls().clear();
        return c;
    }
};

// The list holds paths, but lookups go by scene name, which comes from the "name" field or,
// without one, from the file stem. "Other Name" therefore resolves to 2 although the list says
// scenes/Named.json.
TEST_F(SceneManagerTest, TheBuildListGivesIndicesAndNames) {
    EXPECT_EQ(sm().sceneCountInBuildSettings(), 3);
    EXPECT_EQ(sm().buildIndexOf("Boot"), 0);
    EXPECT_EQ(sm().buildIndexOf("Second"), 1);
    EXPECT_EQ(sm().buildIndexOf("Other Name"), 2);
    EXPECT_EQ(sm().buildIndexOf("Named"), -1) << "the name in the file wins over its stem";
    EXPECT_EQ(sm().buildScenes()[1], "scenes/level/Second.json");
}

// Covers the three ways to ask for a scene. An index or a name goes through the build list, while
// a path works for unlisted files too and then gives build index -1.
TEST_F(SceneManagerTest, LoadsByNameByIndexAndByPath) {
    ASSERT_TRUE(sm().loadScene("Second"));
    EXPECT_EQ(sm().activeScene().name(), "Second");
    EXPECT_EQ(sm().activeScene().buildIndex(), 1);
    EXPECT_EQ(sm().activeScene().path(), "scenes/level/Second.json");
    ASSERT_TRUE(sm().loadScene(0));
    EXPECT_EQ(sm().activeScene().name(), "Boot");
    EXPECT_TRUE(find("A"));
    EXPECT_FALSE(find("S"));
    // The "./" is there on purpose: the path has to be normalised before it is compared with the
    // build list, or this listed scene would come out with index -1 instead of 2.
    ASSERT_TRUE(sm().loadFile("scenes/./Named.json"));
    EXPECT_EQ(sm().activeScene().buildIndex(), 2) << "a listed file keeps its index when loaded by path";
    content_->write("scenes/Loose.json", R"({"objects": []})");
    ASSERT_TRUE(sm().loadFile("scenes/Loose.json"));
    EXPECT_EQ(sm().activeScene().name(), "Loose");
    EXPECT_EQ(sm().activeScene().buildIndex(), -1);
}

// One load request that must be refused. The request is stored as a function so that loads by
// name, by index and by path can share a single test body.
struct BadRequest {
    const char* what;
    // The string receives the error text, which the test compares with both the expected text and
    // the logged line.
    std::function<bool(SceneManager&, std::string*)> load;
    const char* error;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadRequest. Failures then print the label instead of the raw bytes of the struct.
void PrintTo(const BadRequest& r, std::ostream* os) { *os << r.what; }

// SceneManagerTest already brings in the GoogleTest base class, so the parameter comes through
// WithParamInterface rather than TestWithParam, which would bring in a second one.
class SceneManagerBadRequest : public SceneManagerTest, public ::testing::WithParamInterface<BadRequest> {};

// A refused request must be free of side effects: the same active scene, the same object count, no
// hook run, and the reason both returned and logged once.
TEST_P(SceneManagerBadRequest, LeavesTheSceneAloneWithOneMessage) {
    ASSERT_TRUE(sm().loadScene("Boot"));
    const std::size_t before = World::current().objectCount();
    // Drops the awake and enable calls of the Boot load, so that the empty list at the end speaks
    // for the refused request alone.
    takeCalls();
    LogCapture log;
    std::string error;
    EXPECT_FALSE(GetParam().load(sm(), &error));
    EXPECT_EQ(error, GetParam().error);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].msg, error);
    EXPECT_EQ(sm().activeScene().name(), "Boot");
    EXPECT_TRUE(sm().activeScene().isValid());
    EXPECT_EQ(World::current().objectCount(), before);
    EXPECT_TRUE(takeCalls().empty());
}

// With three scenes the valid indices are 0 to 2, so 3 and -1 probe just outside both ends. In the
// path case the first ".." undoes "scenes" and the second one steps above the content root.
INSTANTIATE_TEST_SUITE_P(
    Scene, SceneManagerBadRequest,
    ::testing::Values(
        BadRequest{"unknown name", [](SceneManager& m, std::string* e) { return m.loadScene("Nowhere", e); },
                   "Scene 'Nowhere' is not in build.json"},
        BadRequest{"index past the end", [](SceneManager& m, std::string* e) { return m.loadScene(3, e); },
                   "Scene index 3 is not in build.json (it lists 3 scenes)"},
        BadRequest{"negative index", [](SceneManager& m, std::string* e) { return m.loadScene(-1, e); },
                   "Scene index -1 is not in build.json (it lists 3 scenes)"},
        BadRequest{"file above content/",
                   [](SceneManager& m, std::string* e) { return m.loadFile("scenes/../../Boot.json", e); },
                   "scenes/../../Boot.json: path 'scenes/../../Boot.json' leaves content/"}),
    [](const ::testing::TestParamInfo<BadRequest>& info) {
        // GoogleTest accepts just letters, digits and underscores in a parameter name, and names
        // must not repeat. "file above content/" becomes "file_above_content_", so two labels that
        // differ in punctuation alone would collide.
        std::string n;
        // The cast to unsigned char in the loop matters because std::isalnum has undefined
        // behaviour for negative values, which a plain char can hold.
        for (const char* c = info.param.what; *c; ++c)
            n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return n;
    });

// A missing build.json makes lookups by name fail, with the reason in brackets after the usual
// message, but loading by path does not depend on the list.
TEST_F(SceneManagerTest, WithoutABuildListNamesAreRefusedAndPathsStillLoad) {
    datatest::TempContent bare;
    bare.write("scenes/X.json", R"({"objects": [{"id": "x"}]})");
    sm().setContentRoot(bare.root());
    LogCapture log;
    std::string error;
    EXPECT_FALSE(sm().loadScene("X", &error));
    EXPECT_EQ(error, "Scene 'X' is not in build.json (build.json: file not found)");
    EXPECT_TRUE(sm().loadFile("scenes/X.json"));
}

TEST_F(SceneManagerTest, ReplacingTheSceneKeepsObjectsMarkedToOutliveIt) {
    ASSERT_TRUE(sm().loadScene("Boot"));
    SceneObject* c = find("C");
    // The new object goes under C, so marking it has to climb to C, the root, for the pair to
    // survive together.
    SceneObject* kid = SceneObject::create("KeptKid", &c->transform());
    dontDestroyOnLoad(kid);  // marks the whole tree from its root
    // These references turn false once their object is destroyed, which lets the test ask about A
    // and MadeByCode after the load without touching a dead pointer.
    Ref<SceneObject> a(find("A"));
    Ref<SceneObject> made(SceneObject::create("MadeByCode"));
    takeCalls();
    ASSERT_TRUE(sm().loadScene("Second"));
    EXPECT_FALSE(a);
    EXPECT_FALSE(made) << "objects made at run time belong to the scene they were made in";
    ASSERT_TRUE(find("C"));
    // A kept object leaves the scene it came from and carries the id kKeptScene, so replacing that
    // scene no longer takes it along.
    EXPECT_EQ(find("C")->sceneId(), SceneObject::kKeptScene);
    EXPECT_EQ(find("KeptKid")->parentObject(), find("C"));
    EXPECT_TRUE(find("S"));
    // C is absent from this list, since a kept object is neither disabled nor destroyed. The old
    // tree is disabled as a whole before its first onDestroy, and the new scene wakes after that.
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"A.onDisable", "B.onDisable", "A.onDestroy",
                                                     "B.onDestroy", "S.awake", "S.onEnable"}));
    ASSERT_TRUE(sm().loadScene("Boot"));
    EXPECT_TRUE(find("KeptKid")) << "kept across any number of loads";
}

// A Scene is a handle that may outlive what it names. After the replacement isValid() turns false
// while name() still answers, so code that holds a handle has to check it before using the scene.
TEST_F(SceneManagerTest, ASceneHandleIsValidOnlyWhileItsSceneIsLoaded) {
    ASSERT_TRUE(sm().loadScene("Boot"));
    Scene boot = sm().getSceneByName("Boot");
    EXPECT_TRUE(boot.isValid());
    EXPECT_EQ(boot, sm().activeScene());
    // The two roots are A and C; B is left out because it is a child of A.
    EXPECT_EQ(boot.rootObjects().size(), 2u);
    EXPECT_FALSE(sm().getSceneByName("Second").isValid());
    ASSERT_TRUE(sm().loadScene("Second"));
    EXPECT_FALSE(boot.isValid());
    EXPECT_EQ(boot.name(), "Boot") << "an old handle still says what it was";
    EXPECT_FALSE(sm().getSceneByName("Boot").isValid());
    EXPECT_TRUE(sm().getSceneByName("Second").isValid());
    EXPECT_TRUE(sm().getSceneByBuildIndex(1).isValid());
    EXPECT_FALSE(sm().getSceneByBuildIndex(0).isValid());
}

// Loading the active scene again is a real replacement and not a no-op. The handle changes
// although the name stays, so the two loads can be told apart.
TEST_F(SceneManagerTest, LoadingTheSameSceneAgainGivesFreshObjects) {
    ASSERT_TRUE(sm().loadScene("Boot"));
    Ref<SceneObject> first(find("A"));
    int handle = sm().activeScene().handle();
    ASSERT_TRUE(sm().loadScene("Boot"));
    EXPECT_FALSE(first);
    EXPECT_TRUE(find("A"));
    EXPECT_NE(sm().activeScene().handle(), handle);
    // Three and not six: the objects of the first load are gone by the time loadScene returns.
    EXPECT_EQ(World::current().objectCount(), 3u);
}

TEST_F(SceneManagerTest, ALoadWakesEveryObjectBeforeAnyStartAndStartsBeforeTheFirstUpdate) {
    ASSERT_TRUE(sm().loadScene("Boot"));
    // Parents before children, roots in file order; nothing starts inside the load.
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"A.awake", "A.onEnable", "B.awake", "B.onEnable",
                                                     "C.awake", "C.onEnable"}));
    // The first frame runs the three starts before the first update, so an update may rely on the
    // start of other objects in its scene having run.
    frame();
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"A.start", "B.start", "C.start", "A.update", "B.update",
                                                     "C.update"}));
}

TEST_F(SceneManagerTest, AnAsyncLoadParsesAwayAndActivatesInTheNextFrameOnTheMainThread) {
    content_->write("build.json", R"({"scenes": ["scenes/Boot.json", "scenes/level/Second.json"]})");
    sm().setContentRoot(content_->root());
    ASSERT_TRUE(sm().loadScene("Second"));
    takeCalls();
    auto load = sm().loadSceneAsync("Boot");
    EXPECT_FALSE(load->isDone());
    EXPECT_GE(load->progress(), 0.0f);
    EXPECT_LE(load->progress(), 0.9f);
    // Blocks until the parse has ended, which keeps the checks below independent of how fast the
    // worker is. It does not activate anything; that takes a frame.
    load->waitForParse();
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    EXPECT_FALSE(load->isDone()) << "parsed, waiting for the activation point";
    EXPECT_FALSE(find("A"));
    EXPECT_EQ(sm().activeScene().name(), "Second");

    frame();
    EXPECT_TRUE(load->isDone());
    EXPECT_FALSE(load->failed());
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(sm().activeScene().name(), "Boot");
    EXPECT_EQ(sm().activeScene().buildIndex(), 0);
    EXPECT_FALSE(find("S"));
    // All in the one frame: the old scene goes, the new one wakes, starts, then updates.
    EXPECT_EQ(takeCalls(),
              (std::vector<std::string>{"S.onDisable", "S.onDestroy", "A.awake", "A.onEnable", "B.awake",
                                        "B.onEnable", "C.awake", "C.onEnable", "A.start", "B.start",
                                        "C.start", "A.update", "B.update", "C.update"}));
    // Parsing may run on another thread, but awake must run on the thread that steps the frames,
    // which here is the thread of the test.
    for (auto id : LoadRecorder::awakeThreads()) EXPECT_EQ(id, std::this_thread::get_id());
}

// Holding back stops the activation and not the parse, so progress stands at 0.9 however many
// frames pass. Once allowed, the load completes in the next frame.
TEST_F(SceneManagerTest, AnAsyncLoadHeldBackWaitsAtNinetyPercent) {
    auto load = sm().loadSceneAsync("Boot");
    load->setAllowSceneActivation(false);
    load->waitForParse();
    frames(3);
    EXPECT_FALSE(load->isDone());
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    EXPECT_FALSE(find("A"));
    load->setAllowSceneActivation(true);
    frame();
    EXPECT_TRUE(load->isDone());
    EXPECT_TRUE(find("A"));
}

// Loads form a queue in the order asked. Second is parsed and allowed, yet it waits while Boot at
// the head is held back; after the release Boot lands in one frame and Second in the one after.
TEST_F(SceneManagerTest, AsyncLoadsActivateOnePerFrameInTheOrderAsked) {
    auto first = sm().loadSceneAsync("Boot");
    auto second = sm().loadSceneAsync("Second");
    first->setAllowSceneActivation(false);
    first->waitForParse();
    second->waitForParse();
    frame();
    EXPECT_FALSE(second->isDone()) << "waits behind the one held back";
    first->setAllowSceneActivation(true);
    frame();
    EXPECT_TRUE(first->isDone());
    EXPECT_FALSE(second->isDone());
    EXPECT_EQ(sm().activeScene().name(), "Boot");
    frame();
    EXPECT_TRUE(second->isDone());
    EXPECT_EQ(sm().activeScene().name(), "Second");
}

// One scene file that an asynchronous load must refuse, with the exact message expected. The two
// cases fail at different stages but have to look the same to the caller.
struct BadAsync {
    const char* what;
    const char* file;  // written to scenes/Bad.json
    const char* error;
};

void PrintTo(const BadAsync& b, std::ostream* os) { *os << b.what; }

// Pairs the scene content of SceneManagerTest with a BadAsync parameter, which a test reads
// through GetParam().
class SceneManagerAsyncRefusal : public SceneManagerTest, public ::testing::WithParamInterface<BadAsync> {};

// The failure is reported through the load object and a single log line, while the running scene
// carries on as if nothing had been asked.
TEST_P(SceneManagerAsyncRefusal, FailsWithOneMessageAndLeavesTheScene) {
    ASSERT_TRUE(sm().loadScene("Boot"));
    content_->write("scenes/Bad.json", GetParam().file);
    takeCalls();
    LogCapture log;
    auto load = sm().loadFileAsync("scenes/Bad.json");
    load->waitForParse();
    // The frame is needed for the building case, whose bad reference does not show up until the
    // objects are built, after the parse.
    frame();
    EXPECT_TRUE(load->isDone());
    EXPECT_TRUE(load->failed());
    EXPECT_EQ(load->error(), GetParam().error);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].msg, load->error());
    EXPECT_EQ(sm().activeScene().name(), "Boot");
    EXPECT_EQ(World::current().objectCount(), 3u);
    // Boot was loaded but had not run a frame, so its starts come now. No hook of the refused
    // scene appears, even in the case where its first component is a valid LoadRecorder.
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"A.start", "B.start", "C.start", "A.update", "B.update",
                                                     "C.update"}));
}

// An unknown component type is already refused by the parse, while the missing id 'y' is found
// when references are resolved during the build.
INSTANTIATE_TEST_SUITE_P(
    Scene, SceneManagerAsyncRefusal,
    ::testing::Values(BadAsync{"found while parsing",
                               R"({"objects": [{"id": "x", "components": [{"type": "Nope"}]}]})",
                               "scenes/Bad.json: object 'x', field 'type': unknown component type 'Nope'"},
                      BadAsync{"found while building",
                               R"({"objects": [{"id": "x", "components": [{"type": "LoadRecorder"},
                                   {"type": "LoadProbe", "target": {"ref": "y"}}]}]})",
                               "scenes/Bad.json: object 'x', field 'target': unknown id 'y'"}),
    [](const ::testing::TestParamInfo<BadAsync>& info) {
        // Turns a label such as "found while parsing" into "found_while_parsing", as GoogleTest
        // takes no spaces in parameter names.
        std::string n;
        for (const char* c = info.param.what; *c; ++c)
            n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return n;
    });

// A name that cannot be resolved leaves nothing to wait for, so the returned load is finished and
// failed before the first frame. The later frame must not log the error again.
TEST_F(SceneManagerTest, AnAsyncLoadOfAnUnknownSceneIsDoneAtOnceAndFailed) {
    LogCapture log;
    auto load = sm().loadSceneAsync("Nowhere");
    EXPECT_TRUE(load->isDone());
    EXPECT_TRUE(load->failed());
    EXPECT_EQ(load->error(), "Scene 'Nowhere' is not in build.json");
    EXPECT_EQ(log.lines().size(), 1u);
    frame();
    EXPECT_EQ(log.lines().size(), 1u);
}

// A listener sees a scene whose objects are awake and enabled but not started, so what it sets up
// is in place before the first start runs.
TEST_F(SceneManagerTest, SceneLoadedListenersRunAfterTheWakeAndBeforeAnyStart) {
    std::vector<std::string> seen;
    int id = sm().addSceneLoadedListener([&seen](const Scene& s) {
        // Takes a snapshot of the hooks run so far and puts its own entry behind them, which shows
        // where in the load the listener was called.
        seen = LoadRecorder::calls();
        seen.push_back("loaded " + s.name());
    });
    ASSERT_TRUE(sm().loadScene("Second"));
    // The listener holds a reference to the local vector, so it must be removed before the test
    // ends. The load of Boot below would leave "loaded Boot" at the back if it were still
    // registered.
    sm().removeSceneLoadedListener(id);
    EXPECT_EQ(seen, (std::vector<std::string>{"S.awake", "S.onEnable", "loaded Second"}));
    ASSERT_TRUE(sm().loadScene("Boot"));
    EXPECT_EQ(seen.back(), "loaded Second");
}

// A reset cancels a load in flight instead of leaving it pending. It also empties the world, and a
// later frame must not bring the cancelled scene in.
TEST_F(SceneManagerTest, AnEngineResetLeavesNoSceneAndNoLoadsInFlight) {
    ASSERT_TRUE(sm().loadScene("Boot"));
    auto load = sm().loadSceneAsync("Second");
    Engine::instance().reset();
    EXPECT_TRUE(load->failed()) << "cancelled, so a caller polling isDone() is not left waiting";
    EXPECT_FALSE(sm().activeScene().isValid());
    EXPECT_EQ(World::current().objectCount(), 0u);
    frame();
    EXPECT_FALSE(find("S")) << "a load asked for before the reset never lands";
}

// ---- a load built over several frames ----

// "Big" replaces "Second" (one object, S) with an asynchronous load, its build spread over
// frames `steps` build steps at a time (0: whole, in one frame).
class SceneManagerSlicedLoad : public SceneManagerTest {
protected:
    // Replaces the content of the base fixture. Big has a child, a collider, an inactive object, a
    // template copy and a reference from T forward to g, which is written after it, so slices can
    // end between quite different kinds of work.
    void SetUp() override {
        SceneManagerTest::SetUp();
        content_->write("build.json", R"({"scenes": ["scenes/Second.json", "scenes/Big.json"]})");
        content_->write("scenes/Second.json", R"({"name": "Second", "objects": [
            {"id": "s", "name": "S", "components": [{"type": "LoadRecorder"}]}]})");
        content_->write("templates/Piece.json", R"({"objects": [
            {"id": "root", "name": "Piece", "components": [{"type": "LoadRecorder"}]},
            {"id": "bit", "name": "PieceBit", "parent": "root", "components": [{"type": "LoadRecorder"}]}]})");
        content_->write("scenes/Big.json", R"({"name": "Big", "objects": [
            {"id": "p", "name": "P", "tag": "Player", "components": [{"type": "LoadRecorder"}]},
            {"id": "q", "name": "Q", "parent": "p", "position": [0, 0, 5],
             "components": [{"type": "BoxCollider", "size": [1, 1, 1]}, {"type": "LoadRecorder"}]},
            {"id": "r", "name": "R", "active": false, "components": [{"type": "LoadRecorder"}]},
            {"id": "t", "name": "T", "components": [{"type": "LoadProbe", "target": {"ref": "g"}},
                                                    {"type": "LoadRecorder"}]},
            {"id": "g", "template": "Piece", "position": [3, 0, 0]},
            {"id": "u", "name": "U", "components": [{"type": "MeshRenderer"}, {"type": "LoadRecorder"}]}]})");
        sm().setContentRoot(content_->root());
    }
    // The slice settings live in the SceneManager singleton and would otherwise carry over into
    // the next test. Zero for both means the build is done whole.
    void TearDown() override {
        sm().setBuildSliceSteps(0);
        sm().setBuildSliceSeconds(0);
        SceneManagerTest::TearDown();
    }

    // What one load of Big showed, kept by value so that a sliced run can be compared with the
    // whole one after the engine has been reset.
    struct Run {
        int frames = 0;                  // frames until isDone, the activation frame included
        std::vector<std::string> calls;  // hooks from the activation frame on
        std::vector<std::string> order;  // the world's objects afterwards
    };

    // Between frames, every way the old scene looks for objects finds only its own.
    static void expectOnlyTheOldScene(std::size_t bodies) {
        // Takes the body count from the caller, as it is a baseline measured before the load. The
        // checks pass true where they can, so that even inactive objects of the half-built scene
        // would be caught.
        World& w = World::current();
        for (const char* name : {"P", "Q", "R", "T", "U", "Piece", "PieceBit"}) {
            EXPECT_FALSE(w.find(name, true)) << name;
            EXPECT_FALSE(w.findByPath(std::string("/") + name)) << name;
        }
        EXPECT_FALSE(w.findWithTag("Player"));
        // The one LoadRecorder is that of S. Those already built for Big must not be counted,
        // though they exist in memory.
        EXPECT_EQ(w.findObjectsOfType<LoadRecorder>(true).size(), 1u);
        EXPECT_FALSE(w.findComponentByTypeName("LoadProbe", true));
        EXPECT_FALSE(w.findObjectOfType<MeshRenderer>(true));
        EXPECT_EQ(w.allRoots().size(), 1u);
        EXPECT_EQ(w.objectCount(), 1u);
        EXPECT_EQ(SceneManager::instance().activeScene().rootObjects().size(), 1u);
        EXPECT_EQ(Physics::world().bodyCount(), bodies);
        // The ray runs along +Z through the place of Q's box, which is centred at z = 5 with size
        // 1 and so spans 4.5 to 5.5. A hit would mean that a hidden collider had entered the
        // physics world.
        EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 10));
        // Nothing of the new scene woke, started or updated.
        for (const std::string& c : LoadRecorder::calls()) EXPECT_EQ(c, "S.update");
    }

    // Loads Big over Second with the given slice settings and records how many frames it took, the
    // hooks run and the resulting object order. It starts from a reset engine so that successive
    // runs are comparable.
    Run run(int steps, double seconds = 0) {
        Engine::instance().reset();
        sm().setBuildSliceSteps(steps);
        sm().setBuildSliceSeconds(seconds);
        EXPECT_TRUE(sm().loadScene("Second"));
        // Lets S start before the load begins. In the frames that follow, S.update is then the one
        // hook the old scene should record.
        frame();
        takeCalls();
        const std::size_t bodies = Physics::world().bodyCount();
        // Baselines are taken after Second is up and before Big is asked for, so that growth in
        // live objects can be put down to the new build.
        const std::size_t live = ObjectTable::liveCount();
        auto load = sm().loadSceneAsync("Big");
        load->waitForParse();
        Run r;
        // The limit of 100 turns a load that never finishes into a failed expectation below
        // instead of a hang.
        while (!load->isDone() && r.frames < 100) {
            // Emptied before each frame, so when the loop ends the list holds the hooks of the
            // activation frame and none from the waiting frames.
            takeCalls();
            frame();
            ++r.frames;
            if (load->isDone()) break;
            EXPECT_FLOAT_EQ(load->progress(), 0.9f);
            expectOnlyTheOldScene(bodies);
            // Built, just out of sight.
            if (r.frames == 1 && (steps > 0 || seconds > 0)) {
                // The live count includes objects the world does not show yet. It must rise after
                // the first slice, which proves that work is being done early and not merely put
                // off until activation.
                EXPECT_GT(ObjectTable::liveCount(), live);
            }
        }
        EXPECT_TRUE(load->isDone() && !load->failed()) << load->error();
        // One frame more, so the recorded hooks also cover the first regular frame after
        // activation.
        frame();
        r.calls = takeCalls();
        for (auto& o : World::current().objects()) r.order.push_back(o->name());
        return r;
    }
};

TEST_F(SceneManagerSlicedLoad, ObjectsBuiltAheadStayUnseenAndWakeAsIfBuiltAtOnce) {
    // The unsliced load is the reference for the cases below, which must match its hooks and its
    // object order exactly.
    const Run whole = run(0);
    EXPECT_EQ(whole.frames, 1);
    // Stops the test here if the list is too short, since the lines below index into it.
    ASSERT_GE(whole.calls.size(), 4u);
    EXPECT_EQ(whole.calls[0], "S.onDisable");
    EXPECT_EQ(whole.calls[2], "P.awake");
    // The copy of the template stands where g was written, between T and U, with its child right
    // behind it.
    EXPECT_EQ(whole.order, (std::vector<std::string>{"P", "Q", "R", "T", "Piece", "PieceBit", "U"}));
    // steps or seconds: per slice; frames: how many it takes, the wake's own frame included.
    struct Case {
        int steps;
        double seconds;
        int frames;
    };
    // Six objects of the file made, placed and filled: 18 steps. A nanosecond is over after any
    // step, so a slice of one takes one step whatever the machine.
    for (Case c : {Case{1, 0, 19}, Case{4, 0, 6}, Case{17, 0, 3}, Case{18, 0, 1}, Case{1000, 0, 1},
                   Case{0, 1e-9, 19}, Case{0, 60, 1}}) {
        // Names the case in a failure message, including failures raised inside run().
        SCOPED_TRACE("steps " + std::to_string(c.steps) + ", seconds " + std::to_string(c.seconds));
        const Run sliced = run(c.steps, c.seconds);
        // With 4 steps per slice, 18 steps need 5 slices, and the wake takes a frame of its own:
        // 6. With 17 it is 2 slices plus the wake: 3. A build that fits in its first slice, as
        // with 18 or 1000, wakes in that same frame: 1.
        EXPECT_EQ(sliced.frames, c.frames);
        EXPECT_EQ(sliced.calls, whole.calls) << "the same hooks in the same order, from the activation on";
        EXPECT_EQ(sliced.order, whole.order);
    }
    // The template copy's ref and the collider made it through the slices.
    SceneObject* t = World::current().find("T");
    ASSERT_TRUE(t);
    // T refers to the id g, which stands for a template copy, so the reference has to resolve to
    // the root object of that copy, named Piece.
    EXPECT_EQ(t->getComponent<LoadProbe>()->target.get(), World::current().find("Piece"));
    EXPECT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 10));
}

// Holding back delays the wake and not the build. The work can be spread over the waiting time, so
// letting go costs a single frame.
TEST_F(SceneManagerSlicedLoad, AHeldBackLoadBuildsWhileHeldAndWakesInTheFrameItIsLetGo) {
    sm().setBuildSliceSteps(2);
    ASSERT_TRUE(sm().loadScene("Second"));
    auto load = sm().loadSceneAsync("Big");
    load->setAllowSceneActivation(false);
    load->waitForParse();
    // At 2 steps per frame the 18 steps take 9 frames, so after 20 the build is complete and just
    // the wake remains.
    frames(20);
    EXPECT_FALSE(load->isDone());
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    // Clears the awake, enable and start calls of S, because the check that follows accepts
    // S.update alone.
    takeCalls();
    // Zero bodies, because S has no collider and Q's must not be registered while the load is
    // held.
    expectOnlyTheOldScene(0);
    load->setAllowSceneActivation(true);
    frame();
    EXPECT_TRUE(load->isDone());
    EXPECT_EQ(sm().activeScene().name(), "Big");
}

// With one step per frame the first object is made well before the bad reference in the second is
// found, so the refusal has to take back objects from earlier slices.
TEST_F(SceneManagerSlicedLoad, ARefusalFoundInALaterSliceLeavesNothingBehind) {
    sm().setBuildSliceSteps(1);
    ASSERT_TRUE(sm().loadScene("Second"));
    content_->write("scenes/Bad.json", R"({"objects": [
        {"id": "a", "name": "A", "components": [{"type": "LoadRecorder"}]},
        {"id": "x", "components": [{"type": "LoadProbe", "target": {"ref": "y"}}]}]})");
    const std::size_t live = ObjectTable::liveCount();
    LogCapture log;
    auto load = sm().loadFileAsync("scenes/Bad.json");
    load->waitForParse();
    // Two objects at three steps each need 6 frames at most for the build, so 20 leaves room
    // without letting a stuck load loop forever.
    for (int i = 0; i < 20 && !load->isDone(); ++i) frame();
    EXPECT_TRUE(load->failed());
    EXPECT_EQ(load->error(), "scenes/Bad.json: object 'x', field 'target': unknown id 'y'");
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(sm().activeScene().name(), "Second");
    // Compares live objects and not the world's count, since hidden leftovers would not show up in
    // the latter.
    EXPECT_EQ(ObjectTable::liveCount(), live);
    EXPECT_FALSE(World::current().find("A", true));
}

TEST_F(SceneManagerSlicedLoad, AnEngineResetDropsAHalfBuiltScene) {
    sm().setBuildSliceSteps(2);
    // Measured before Second is loaded, because the reset is expected to remove that scene as well
    // as the half-built one.
    const std::size_t blank = ObjectTable::liveCount();
    ASSERT_TRUE(sm().loadScene("Second"));
    auto load = sm().loadSceneAsync("Big");
    load->waitForParse();
    // Two frames of 2 steps cover 4 of the 18, so the reset strikes in the middle of the build.
    frames(2);
    ASSERT_FALSE(load->isDone());
    Engine::instance().reset();
    EXPECT_TRUE(load->failed());
    EXPECT_EQ(ObjectTable::liveCount(), blank);
    frames(3);
    EXPECT_FALSE(World::current().find("P", true));
}

// ---- the shipped test scene ----

class SceneManagerTestScene : public EngineFixture {
protected:
    // These tests read the project's real content instead of files written by the fixture, so the
    // numbers and names they expect have to change along with TestScene and its assets.
    void SetUp() override {
        EngineFixture::SetUp();
        SceneManager::instance().setContentRoot(datatest::projectContent());
    }
    static SceneObject* find(std::string_view path) { return World::current().findByPath(path); }
    // Compares within 1e-4 per axis, as world positions and angles pass through rotations and pick
    // up rounding errors.
    static void expectVec(Vector3 got, Vector3 want) {
        EXPECT_NEAR(got.x, want.x, 1e-4f);
        EXPECT_NEAR(got.y, want.y, 1e-4f);
        EXPECT_NEAR(got.z, want.z, 1e-4f);
    }
};

// The empty log is part of the check: the scene must load and run its first three frames without a
// single message.
TEST_F(SceneManagerTestScene, IsListedAndLoadsByName) {
    SceneManager& sm = SceneManager::instance();
    int index = sm.buildIndexOf("TestScene");
    ASSERT_GE(index, 0);
    LogCapture log;
    ASSERT_TRUE(sm.loadScene("TestScene"));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(sm.activeScene().name(), "TestScene");
    EXPECT_EQ(sm.activeScene().buildIndex(), index);
    EXPECT_EQ(sm.activeScene().render()["fogEnd"], 60);
    frames(3);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SceneManagerTestScene, PlacesChildrenUnderTheirParents) {
    ASSERT_TRUE(SceneManager::instance().loadScene("TestScene"));
    SceneObject* track = find("/Track");
    ASSERT_TRUE(track);
    // The cube is written before its parent; children keep file order.
    ASSERT_EQ(track->transform().childCount(), 3u);
    // A child may come before its parent in the file, so links are made by id and not by what has
    // been read so far. Cube is still the first child, as file order decides.
    EXPECT_EQ(track->transform().getChild(0)->sceneObject().name(), "Cube");
    EXPECT_EQ(track->transform().getChild(1)->sceneObject().name(), "Floor");
    EXPECT_EQ(track->transform().getChild(2)->sceneObject().name(), "Thing");
    // The track is turned a quarter to the right: its +Z is the world's +X.
    expectVec(find("/Track/Cube")->transform().position(), {0, 0.5f, 2});
    expectVec(find("/Track/Thing")->transform().position(), {8, 0.5f, 1});
    EXPECT_EQ(find("/Track/Cube")->tag(), "Player");
    EXPECT_EQ(find("/Track/Floor")->layer(), 8);
}

TEST_F(SceneManagerTestScene, SetsEngineComponentFields) {
    ASSERT_TRUE(SceneManager::instance().loadScene("TestScene"));
    SceneObject* cam = find("/Main Camera");
    ASSERT_TRUE(cam);
    EXPECT_EQ(Camera::main(), cam->getComponent<Camera>());
    EXPECT_FLOAT_EQ(cam->getComponent<Camera>()->fieldOfView, 50);
    expectVec(cam->transform().eulerAngles(), {25, 0, 0});
    auto* body = find("/Track/Cube")->getComponent<RigidBody>();
    ASSERT_TRUE(body);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_TRUE(find("/Track/Thing")->getComponent<BoxCollider>()->isTrigger());
    EXPECT_EQ(find("/Track/Thing")->getComponent<MeshRenderer>()->mesh, MeshId::Gem);
}

// A scale given in the scene replaces the template's on the root of the copy: the first copy keeps
// 0.5 and the second gets 1. The Halo child comes along in both.
TEST_F(SceneManagerTestScene, TemplateCopiesKeepTheTemplatesScaleUnlessTheSceneSaysOtherwise) {
    ASSERT_TRUE(SceneManager::instance().loadScene("TestScene"));
    SceneObject* first = find("/Track/Thing");
    // Searched for with true because this copy is inactive, as the check of activeSelf() below
    // confirms.
    SceneObject* second = World::current().find("Thing (2)", true);
    ASSERT_TRUE(first && second);
    expectVec(first->transform().localScale(), {0.5f, 0.5f, 0.5f});
    expectVec(second->transform().localScale(), {1, 1, 1});
    EXPECT_FALSE(second->activeSelf());
    EXPECT_EQ(first->tag(), "Pickup");
    SceneObject* halo = find("/Track/Thing/Halo");
    ASSERT_TRUE(halo);
    expectVec(halo->transform().localScale(), {2, 0.1f, 2});
    EXPECT_TRUE(second->transform().find("Halo"));
}

// Renderers that name one material path must hold the same object, whether the name stands in the
// scene or inside a template.
TEST_F(SceneManagerTestScene, MaterialsAreSharedByEveryRendererThatNamesThem) {
    ASSERT_TRUE(SceneManager::instance().loadScene("TestScene"));
    auto track = find("/Track/Cube")->getComponent<MeshRenderer>()->sharedMaterial();
    ASSERT_TRUE(track);
    EXPECT_EQ(find("/Track/Floor")->getComponent<MeshRenderer>()->sharedMaterial(), track);
    EXPECT_EQ(track->assetPath(), "materials/test/Track");
    auto glow = find("/Track/Thing")->getComponent<MeshRenderer>()->sharedMaterial();
    ASSERT_TRUE(glow);
    EXPECT_NE(glow, track);
    EXPECT_EQ(find("/Track/Thing/Halo")->getComponent<MeshRenderer>()->sharedMaterial(), glow);
    SceneObject* second = World::current().find("Thing (2)", true);
    EXPECT_EQ(second->getComponent<MeshRenderer>()->sharedMaterial(), glow);
    EXPECT_FLOAT_EQ(glow->emission.r, 0.6f);
    std::string error;
    // Loading the path again has to return the cached material that the renderers already use, not
    // a second copy.
    EXPECT_EQ(AssetCache::instance().load<Material>("materials/test/Glow", error), glow);
}

// Objects under a canvas need a RectTransform in place of the plain transform, or their anchored
// position would have nowhere to go.
TEST_F(SceneManagerTestScene, UiObjectsGetRectsAndWidgets) {
    ASSERT_TRUE(SceneManager::instance().loadScene("TestScene"));
    SceneObject* canvas = find("/Canvas");
    ASSERT_TRUE(canvas && canvas->getComponent<Canvas>());
    auto* title = find("/Canvas/Title");
    ASSERT_TRUE(title);
    auto* rect = title->transformAs<RectTransform>();
    ASSERT_TRUE(rect);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, -80);
    EXPECT_EQ(title->getComponent<Text>()->text(), "Tonvia");
    EXPECT_FLOAT_EQ(find("/Canvas/Progress")->getComponent<Image>()->fillAmount, 0.25f);
}

}  // namespace

TEST_F(SceneManagerTest, AnAsyncLoadReadsTheAssetsItNamesOnItsOwnThread) {
    content_->write("materials/Line.json", R"({"color": [1, 0, 0, 1]})");
    content_->write("scenes/Boot.json", R"({"name": "Boot", "objects": [
        {"id": "a", "name": "A", "components": [{"type": "MeshRenderer", "material": {"asset": "materials/Line"}}]},
        {"id": "b", "name": "B", "components": [{"type": "MeshRenderer", "material": {"asset": "materials/Line"}}]}]})");
    sm().setContentRoot(content_->root());
    auto load = sm().loadSceneAsync("Boot");
    load->waitForParse();
    // In the cache before the activation point: the build only looks it up.
    EXPECT_EQ(AssetCache::instance().size(), 1u);
    frame();
    ASSERT_TRUE(load->isDone());
    EXPECT_FALSE(load->failed()) << load->error();
    auto* a = find("A")->getComponent<MeshRenderer>();
    auto* b = find("B")->getComponent<MeshRenderer>();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->sharedMaterial(), b->sharedMaterial());
    EXPECT_EQ(a->sharedMaterial()->assetPath(), "materials/Line");
}

// Follows a chain of dependencies: the scene names a template in a field, and that template names
// a material. The template is not placed in the scene, so the loader has to look at field values
// to find it.
TEST_F(SceneManagerTest, AnAsyncLoadAlsoReadsTemplatesItsFieldsNameAndAssetsItsTemplatesName) {
    content_->write("materials/Glow.json", R"({"color": [0, 1, 0, 1]})");
    content_->write("templates/fx/Spark.json", R"({"objects": [{"id": "spark", "name": "Spark",
        "components": [{"type": "MeshRenderer", "material": {"asset": "materials/Glow"}}]}]})");
    content_->write("scenes/Boot.json", R"({"name": "Boot", "objects": [
        {"id": "a", "name": "A", "components": [{"type": "LoadProbe", "effect": {"template": "fx/Spark"}}]}]})");
    sm().setContentRoot(content_->root());
    auto load = sm().loadSceneAsync("Boot");
    load->waitForParse();
    // The field says it holds a template: read on the worker, as is the material inside it.
    auto spark = AssetCache::instance().findLoaded("fx/Spark", "template");
    ASSERT_TRUE(spark);
    frame();
    ASSERT_TRUE(load->isDone());
    EXPECT_FALSE(load->failed()) << load->error();
    // The field must hold the very template that was cached during the parse, which shows that
    // activation did not read it a second time.
    EXPECT_EQ(find("A")->getComponent<datatest::LoadProbe>()->effect, spark);
    // Instantiating the template later has to find its material ready, so the copy is checked for
    // it as well.
    SceneObject* copy = engine::instantiate(find("A")->getComponent<datatest::LoadProbe>()->effect);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getComponent<MeshRenderer>()->sharedMaterial()->assetPath(), "materials/Glow");
}
