/*
 * Tests how a template, a JSON file with a single root object, is loaded, copied into the world
 * and overridden by a scene. The fixture writes fx/Burst into the test content, AssetCache turns
 * it into a shared Template, and copies are built either directly with instantiate or by loading a
 * scene that names the template. The tests then read transforms, references, hook calls, object
 * counts and log lines. Two parameterised suites at the end feed malformed templates and malformed
 * overrides and compare the exact error text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "engine/core/World.h"
#include "engine/data/AssetCache.h"
#include "engine/data/SceneManager.h"
#include "engine/data/Template.h"
#include "engine/log/Log.h"

using namespace engine;
using datatest::LoadProbe;
using datatest::LoadRecorder;
using datatest::LoadTarget;

namespace {

constexpr const char* kBurst = R"({"objects": [
    {"id": "burst", "name": "Burst", "position": [0, 1, 0], "scale": [0.5, 0.5, 0.5],
     "components": [{"type": "LoadRecorder"}, {"type": "LoadProbe", "target": {"ref": "spark"}}]},
    {"id": "spark", "name": "Spark", "parent": "burst", "position": [0, 0, 1],
     "components": [{"type": "LoadRecorder"}, {"type": "LoadTarget"}]}]})";

class TemplateTest : public datatest::DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        content_->write("templates/fx/Burst.json", kBurst);
    }
    // ASSERT_TRUE cannot be used in a function that returns a value, so a failed load is recorded
    // with its error text and the null pointer is still returned.
    std::shared_ptr<Template> burst() {
        std::string error;
        auto t = AssetCache::instance().load<Template>("fx/Burst", error);
        EXPECT_TRUE(t) << error;
        return t;
    }
    // The tolerance absorbs float rounding; a 90 degree turn, for one, rarely gives exact zeros.
    static void expectVec(Vector3 got, Vector3 want) {
        EXPECT_NEAR(got.x, want.x, 1e-4f);
        EXPECT_NEAR(got.y, want.y, 1e-4f);
        EXPECT_NEAR(got.z, want.z, 1e-4f);
    }
    // Gives null when no such child is found, so the name must match the JSON "name" ("Spark"),
    // not the id ("spark").
    static SceneObject* child(SceneObject* o, std::string_view name) {
        Transform* t = o->transform().find(name);
        return t ? &t->sceneObject() : nullptr;
    }
};

TEST_F(TemplateTest, ACopyUnderAParentKeepsTheTemplatesLocalPlacementAndScale) {
    SceneObject* holder = SceneObject::create("Holder");
    holder->transform().setLocalPosition({10, 0, 0});
    holder->transform().setLocalScale({2, 2, 2});
    SceneObject* copy = instantiate(*burst(), &holder->transform());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->parentObject(), holder);
    expectVec(copy->transform().localPosition(), {0, 1, 0});
    expectVec(copy->transform().localScale(), {0.5f, 0.5f, 0.5f});
    // The holder's scale applies to the offset as well as the size: 10 + 2 * 0 = 10 on X and 2 * 1
    // = 2 on Y. The lossy scale is 2 * 0.5 = 1.
    expectVec(copy->transform().position(), {10, 2, 0});
    expectVec(copy->transform().lossyScale(), {1, 1, 1});
}

TEST_F(TemplateTest, ACopyAtAPlaceIsInWorldSpaceWithNoParentAndTheTemplatesScale) {
    SceneObject* copy = instantiate(*burst(), Vector3{3, 0, 5}, Quaternion::euler(0, 90, 0));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->parentObject(), nullptr);
    // The given place replaces the template's own position; had (0, 1, 0) been added, Y would be 1
    // here.
    expectVec(copy->transform().position(), {3, 0, 5});
    expectVec(copy->transform().eulerAngles(), {0, 90, 0});
    expectVec(copy->transform().localScale(), {0.5f, 0.5f, 0.5f});
    // The child rides along: 1 forward in the copy's space is +X in the world, halved.
    expectVec(child(copy, "Spark")->transform().position(), {3.5f, 0, 5});
}

TEST_F(TemplateTest, HooksRunBeforeInstantiateReturnsAndStartWaitsForTheStartPhase) {
    auto t = burst();
    frame();
    SceneObject* copy = instantiate(*t);
    ASSERT_TRUE(copy);
    // Awake and onEnable run as a pair on one object before the next object gets its own, parent
    // first.
    EXPECT_EQ(LoadRecorder::calls(),
              (std::vector<std::string>{"Burst.awake", "Burst.onEnable", "Spark.awake", "Spark.onEnable"}));
    // Emptying the list leaves only what the coming frame adds. In that frame both start calls
    // come before either update.
    LoadRecorder::calls().clear();
    frame();
    EXPECT_EQ(LoadRecorder::calls(),
              (std::vector<std::string>{"Burst.start", "Spark.start", "Burst.update", "Spark.update"}));
}

TEST_F(TemplateTest, UnderAnInactiveParentTheHooksWaitForActivation) {
    SceneObject* holder = SceneObject::create("Holder");
    holder->setActive(false);
    SceneObject* copy = instantiate(*burst(), &holder->transform());
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->activeInHierarchy());
    EXPECT_TRUE(LoadRecorder::calls().empty());
    // Activating the parent runs the delayed hooks inside setActive, with no frame in between, and
    // in the same order as for a copy that is active from the outset.
    holder->setActive(true);
    EXPECT_EQ(LoadRecorder::calls(),
              (std::vector<std::string>{"Burst.awake", "Burst.onEnable", "Spark.awake", "Spark.onEnable"}));
}

TEST_F(TemplateTest, RefsInsideATemplateStayInsideEachCopy) {
    auto t = burst();
    SceneObject* a = instantiate(*t);
    SceneObject* b = instantiate(*t);
    ASSERT_TRUE(a && b);
    // The file's {"ref": "spark"} is resolved anew for each copy. If the reference were bound once
    // in the shared Template, both probes would point at the same Spark.
    EXPECT_EQ(a->getComponent<LoadProbe>()->target.get(), child(a, "Spark"));
    EXPECT_EQ(b->getComponent<LoadProbe>()->target.get(), child(b, "Spark"));
    EXPECT_NE(child(a, "Spark"), child(b, "Spark"));
}

TEST_F(TemplateTest, ACopyJoinsTheActiveSceneAndGoesWithIt) {
    content_->write("scenes/Empty.json", R"({"objects": []})");
    ASSERT_TRUE(SceneManager::instance().loadFile("scenes/Empty.json"));
    SceneObject* copy = instantiate(*burst());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->sceneId(), SceneManager::instance().activeScene().handle());
    // Loading the next scene destroys the copy, which would leave the raw pointer dangling. The
    // Ref can still be tested afterwards and then reads as false.
    Ref<SceneObject> held(copy);
    ASSERT_TRUE(SceneManager::instance().loadFile("scenes/Empty.json"));
    EXPECT_FALSE(held);
}

TEST_F(TemplateTest, ATemplateFileIsParsedOnceForEveryCopyAndField) {
    // Three users name the same template: two scene objects and one component field. The direct
    // load below makes a fourth.
    content_->write("scenes/S.json", R"({"objects": [
        {"id": "a", "template": "fx/Burst"},
        {"id": "b", "template": "fx/Burst"},
        {"id": "p", "components": [{"type": "LoadProbe", "effect": {"template": "fx/Burst"}}]}]})");
    ASSERT_TRUE(SceneManager::instance().loadFile("scenes/S.json"));
    auto t = burst();
    // Comparing shared pointers compares addresses, so equality here means one shared Template,
    // not two with equal content. Object "p" has no name and is found by its id.
    EXPECT_EQ(World::current().find("p")->getComponent<LoadProbe>()->effect, t);
    const auto& objects = SceneManager::instance().activeScene().data()->objects;
    EXPECT_EQ(objects[0].copyOf, t);
    EXPECT_EQ(objects[1].copyOf, t);
}

TEST_F(TemplateTest, AScenesCopyTakesItsOverridesAndLeavesTheTemplateAlone) {
    // Keys beside "template" change the root of the copy, while "set" reaches a component field
    // through "childId#Type.field". Nothing before the # means the root, so "#LoadProbe.target" is
    // the probe on Burst itself. The second copy, b2, has no overrides and shows whether those of
    // b1 leaked into the shared template.
    ASSERT_EQ(loadText(R"({"objects": [
        {"id": "holder", "name": "Holder", "position": [0, 0, 10]},
        {"id": "b1", "template": "fx/Burst", "name": "B1", "parent": "holder", "position": [1, 0, 0],
         "rotation": [0, 180, 0], "scale": [1, 1, 1], "active": false, "tag": "Pickup", "layer": 9,
         "set": {"spark#LoadTarget.hits": 5, "#LoadProbe.target": {"ref": "holder"},
                 "spark#Transform.localPosition": [0, 2, 0]}},
        {"id": "b2", "template": "fx/Burst"}]})"),
              "");
    World& w = World::current();
    SceneObject* holder = w.find("Holder");
    SceneObject* b1 = w.find("B1", true);
    ASSERT_TRUE(b1);
    EXPECT_EQ(b1->parentObject(), holder);
    EXPECT_FALSE(b1->activeSelf());
    EXPECT_EQ(b1->tag(), "Pickup");
    EXPECT_EQ(b1->layer(), 9);
    // Position is read as local to the new parent: holder (0, 0, 10) plus (1, 0, 0) gives (1, 0,
    // 10). It replaces the template's (0, 1, 0), so Y stays 0.
    expectVec(b1->transform().position(), {1, 0, 10});
    expectVec(b1->transform().localEulerAngles(), {0, 180, 0});
    expectVec(b1->transform().localScale(), {1, 1, 1});
    // Refs written in the scene's "set" are the scene's ids.
    EXPECT_EQ(b1->getComponent<LoadProbe>()->target.get(), holder);
    EXPECT_EQ(child(b1, "Spark")->getComponent<LoadTarget>()->hits, 5);
    expectVec(child(b1, "Spark")->transform().localPosition(), {0, 2, 0});

    // This lookup can only mean b2, since the other copy was renamed B1.
    SceneObject* b2 = w.find("Burst");  // an unnamed copy is called after the template's root
    ASSERT_TRUE(b2);
    expectVec(b2->transform().localScale(), {0.5f, 0.5f, 0.5f});
    expectVec(b2->transform().position(), {0, 1, 0});
    EXPECT_EQ(child(b2, "Spark")->getComponent<LoadTarget>()->hits, 0);
    EXPECT_EQ(b2->getComponent<LoadProbe>()->target.get(), child(b2, "Spark"));
}

TEST_F(TemplateTest, TemplatesMayCopyOtherTemplates) {
    content_->write("templates/fx/Pair.json", R"({"objects": [
        {"id": "pair", "name": "Pair"},
        {"id": "left", "template": "fx/Burst", "name": "Left", "parent": "pair", "position": [-1, 0, 0]},
        {"id": "right", "template": "fx/Burst", "name": "Right", "parent": "pair", "position": [1, 0, 0]}]})");
    std::string error;
    auto pair = AssetCache::instance().load<Template>("fx/Pair", error);
    ASSERT_TRUE(pair) << error;
    const std::size_t before = World::current().objectCount();
    SceneObject* copy = instantiate(pair);
    ASSERT_TRUE(copy);
    // One Pair root plus two copies of Burst with a Spark in each: 1 + 2 * 2 = 5.
    EXPECT_EQ(World::current().objectCount(), before + 5);
    ASSERT_TRUE(child(copy, "Right"));
    EXPECT_TRUE(child(child(copy, "Right"), "Spark"));
}

TEST_F(TemplateTest, ACopyThatCannotBeBuiltLeavesNothingAndSaysWhy) {
    // LoadRecorder stands before the component that fails, so a hook run before the whole copy is
    // built would show up in the recorded calls.
    content_->write("templates/fx/NoMat.json", R"({"objects": [
        {"id": "m", "components": [{"type": "LoadRecorder"}, {"type": "LoadProbe", "material": {"asset": "materials/Gone"}}]}]})");
    std::string error;
    auto t = AssetCache::instance().load<Template>("fx/NoMat", error);
    ASSERT_TRUE(t) << "assets are looked up when a copy is built: " << error;
    // The capture starts after the load, so the single line counted below comes from instantiate.
    LogCapture log;
    const std::size_t before = World::current().objectCount();
    EXPECT_EQ(instantiate(*t), nullptr);
    EXPECT_EQ(World::current().objectCount(), before);
    EXPECT_TRUE(LoadRecorder::calls().empty());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(
        log.lines()[0].msg,
        "templates/fx/NoMat.json: object 'm', field 'material': material 'materials/Gone' not found (no file "
        "materials/Gone.json in content/)");
}

TEST_F(TemplateTest, AnEmptyTemplateFieldIsReportedNotCopied) {
    LogCapture log;
    // This overload takes the shared pointer itself, so an unset field gives null and one log
    // line; writing *t on an empty pointer would be undefined.
    EXPECT_EQ(instantiate(std::shared_ptr<Template>()), nullptr);
    EXPECT_EQ(log.lines().size(), 1u);
}

struct BadTemplate {
    const char* what;
    const char* file;   // written to templates/bad/T.json
    const char* error;  // the message after "scenes/Probe.json: object 'x', field 'template': "
};

// GoogleTest finds this by argument-dependent lookup and prints the case's description in place of
// the raw bytes of the struct.
void PrintTo(const BadTemplate& b, std::ostream* os) { *os << b.what; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base next to the one the fixture already has.
class TemplateRefusal : public TemplateTest, public ::testing::WithParamInterface<BadTemplate> {};

TEST_P(TemplateRefusal, RefusesTheSceneThatCopiesItWithOneMessage) {
    content_->write("templates/bad/T.json", GetParam().file);
    // Only the self-copying case uses this file: its T copies Loop, and Loop copies T again.
    content_->write("templates/bad/Loop.json", R"({"objects": [{"id": "l", "template": "bad/T"}]})");
    LogCapture log;
    std::string error = loadText(R"({"objects": [{"id": "x", "template": "bad/T"}]})");
    // The scene's own location comes first and the template's message follows, so errors nest from
    // the outside in. In the loop case the text passes through Probe, T, Loop and T before giving
    // the whole chain.
    EXPECT_EQ(error, std::string("scenes/Probe.json: object 'x', field 'template': ") + GetParam().error);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(World::current().objectCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Template, TemplateRefusal,
    ::testing::Values(
        BadTemplate{
            "two roots", R"({"objects": [{"id": "a"}, {"id": "b"}]})",
            "templates/bad/T.json: field 'objects': a template has exactly one root object (one with no "
            "parent); found 2: 'a', 'b'"},
        BadTemplate{
            "no objects", R"({"objects": []})",
            "templates/bad/T.json: field 'objects': a template has exactly one root object (one with no "
            "parent); found 0"},
        BadTemplate{"a render block", R"({"render": {}, "objects": [{"id": "a"}]})",
                    "templates/bad/T.json: field 'render': unknown key"},
        BadTemplate{
            "copies itself through another", R"({"objects": [{"id": "a", "template": "bad/Loop"}]})",
            "templates/bad/T.json: object 'a', field 'template': templates/bad/Loop.json: object 'l', field "
            "'template': templates/bad/T.json: the template copies itself (templates/bad/T.json -> "
            "templates/bad/Loop.json -> templates/bad/T.json)"},
        BadTemplate{"an error in a field, found while building",
                    R"({"objects": [{"id": "a", "components": [{"type": "LoadProbe", "speed": true}]}]})",
                    "templates/bad/T.json: object 'a', field 'speed': expected a number"}),
    [](const ::testing::TestParamInfo<BadTemplate>& info) {
        std::string n;
        // Test names may hold only letters, digits and underscores, and must be unique within the
        // suite: "two roots" becomes two_roots. The cast matters because isalnum is undefined for
        // negative char values.
        for (const char* c = info.param.what; *c; ++c)
            n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return n;
    });

// The set member is the whole JSON object for the "set" key, braces included, and is pasted into
// the scene text as it stands.
struct BadOverride {
    const char* what;
    const char* set;
    const char* error;  // after "scenes/Probe.json: object 'x', field "
};

void PrintTo(const BadOverride& b, std::ostream* os) { *os << b.what; }

class TemplateOverrideRefusal : public TemplateTest, public ::testing::WithParamInterface<BadOverride> {};

TEST_P(TemplateOverrideRefusal, NamesTheOverride) {
    LogCapture log;
    std::string error = loadText(std::string(R"({"objects": [{"id": "x", "template": "fx/Burst", "set": )") +
                                 GetParam().set + "}]}");
    EXPECT_EQ(error, std::string("scenes/Probe.json: object 'x', field ") + GetParam().error);
    EXPECT_EQ(log.lines().size(), 1u);
    // One bad override refuses the whole scene: even the copy that could have been built without
    // it is not left behind.
    EXPECT_EQ(World::current().objectCount(), 0u);
}

// The cases follow the parts of a key: its shape, the child, the type, the field, whether that
// child has the component, and lastly the value. In the dangling ref case "spark" does exist in
// the template, but refs in "set" are looked up among the scene's ids, where only "x" is defined.
INSTANTIATE_TEST_SUITE_P(
    Template, TemplateOverrideRefusal,
    ::testing::Values(
        BadOverride{
            "no type", R"({"spark.hits": 1})",
            "'spark.hits': expected \"childId#Type.field\" (\"#Type.field\" for the template's root)"},
        BadOverride{"unknown child", R"({"ghost#LoadTarget.hits": 1})",
                    "'ghost#LoadTarget.hits': the template has no object 'ghost'"},
        BadOverride{"unknown type", R"({"spark#Nope.hits": 1})",
                    "'spark#Nope.hits': unknown component type 'Nope'"},
        BadOverride{"unknown field", R"({"spark#LoadTarget.misses": 1})",
                    "'spark#LoadTarget.misses': 'LoadTarget' has no field 'misses'"},
        BadOverride{"a component the child lacks", R"({"#LoadTarget.hits": 1})",
                    "'#LoadTarget.hits': 'burst' in the template has no LoadTarget"},
        BadOverride{"wrong kind", R"({"spark#LoadTarget.hits": "many"})",
                    "'spark#LoadTarget.hits': expected an integer"},
        BadOverride{"dangling ref", R"({"#LoadProbe.target": {"ref": "spark"}})",
                    "'#LoadProbe.target': unknown id 'spark'"}),
    [](const ::testing::TestParamInfo<BadOverride>& info) {
        std::string n;
        for (const char* c = info.param.what; *c; ++c)
            n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return n;
    });

}  // namespace
