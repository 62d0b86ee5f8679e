/*
 * Loads small scenes from text and checks the objects, components and references that come out,
 * then the message for each way a scene can be refused. The shared fixture writes a material and a
 * template that the scenes refer to, and every test reads its results back from the current world.
 * The successful loads come first. Two tables of refusals follow: one for faults inside the object
 * list, run with an older scene already loaded, and one for faults of the file or its path, run in
 * an empty world.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "engine/core/RectTransform.h"
#include "engine/core/World.h"
#include "engine/data/AssetCache.h"
#include "engine/data/SceneManager.h"
#include "engine/log/Log.h"

using namespace engine;
using datatest::LoadProbe;
using datatest::LoadRecorder;
using datatest::LoadTarget;

namespace {

class SceneFileTest : public datatest::DataFixture {
protected:
    // The base set-up goes first, because the writes below go through content_. Line is the
    // material the sharing test loads twice; Spark serves both as a field value and as a copy
    // inside a refused scene.
    void SetUp() override {
        DataFixture::SetUp();
        content_->write("materials/Line.json", R"({"color": [0, 0, 1, 1]})");
        content_->write("templates/fx/Spark.json", R"({"objects": [{"id": "spark", "name": "Spark"}]})");
    }
    // Passing true includes inactive objects; without it an object written with "active": false is
    // not found.
    SceneObject* find(std::string_view name) { return World::current().find(name, true); }
    // The tolerance absorbs the rounding of rotations: a 90 degree turn does not come out exact in
    // floats.
    static void expectVec(Vector3 got, Vector3 want) {
        EXPECT_NEAR(got.x, want.x, 1e-4f);
        EXPECT_NEAR(got.y, want.y, 1e-4f);
        EXPECT_NEAR(got.z, want.z, 1e-4f);
    }
};

TEST_F(SceneFileTest, ObjectsTakeNameTagLayerAndActiveFromTheFile) {
    ASSERT_EQ(loadText(R"({"objects": [
        {"id": "plain"},
        {"id": "b", "name": "Bee", "tag": "Player", "layer": 8, "active": false}]})"),
              "");
    SceneObject* plain = find("plain");  // the name defaults to the id
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->tag(), "Untagged");
    EXPECT_EQ(plain->layer(), 0);
    EXPECT_TRUE(plain->activeInHierarchy());
    SceneObject* bee = find("Bee");
    ASSERT_TRUE(bee);
    EXPECT_EQ(bee->tag(), "Player");
    EXPECT_EQ(bee->layer(), 8);
    EXPECT_FALSE(bee->activeSelf());
    EXPECT_EQ(World::current().find("Bee"), nullptr) << "inactive objects are found only when asked";
}

TEST_F(SceneFileTest, AParentMayComeBeforeOrAfterItsChildrenAndChildrenKeepFileOrder) {
    // 'first' names its parent two entries before 'p' appears, and 'grand' stands before 'second',
    // so parents cannot be resolved in one pass from top to bottom.
    ASSERT_EQ(loadText(R"({"objects": [
        {"id": "first", "parent": "p"},
        {"id": "grand", "parent": "second"},
        {"id": "p", "position": [0, 0, 2], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
        {"id": "second", "parent": "p", "position": [0, 0, 1]}]})"),
              "");
    SceneObject* p = find("p");
    ASSERT_TRUE(p);
    ASSERT_EQ(p->transform().childCount(), 2u);
    // Although 'first' was read before its parent existed, it is still child 0: sibling order
    // follows the file, not the moment of linking.
    EXPECT_EQ(p->transform().getChild(0)->sceneObject().name(), "first");
    EXPECT_EQ(p->transform().getChild(1)->sceneObject().name(), "second");
    EXPECT_EQ(find("grand")->parentObject(), find("second"));
    // Of the four objects only 'p' has no parent; a child left unlinked would show up as a second
    // root.
    EXPECT_EQ(World::current().roots(SceneManager::instance().activeScene().handle()).size(), 1u);
    // Placement is local to the parent: yaw 90 turns +Z into +X, scale 2 doubles the offset.
    Transform& second = find("second")->transform();
    expectVec(second.localPosition(), {0, 0, 1});
    // The local offset (0,0,1) is scaled by 2 to (0,0,2), turned to (2,0,0), and added to the
    // parent's (0,0,2), which gives (2,0,2).
    expectVec(second.position(), {2, 0, 2});
    // 'second' writes no scale and so has 1; times the parent's 2 that makes 2 on each axis.
    expectVec(second.lossyScale(), {2, 2, 2});
}

TEST_F(SceneFileTest, RectObjectsGetARectTransformAndOthersAPlainOne) {
    ASSERT_EQ(loadText(R"({"objects": [
        {"id": "canvas", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
        {"id": "label", "parent": "canvas",
         "rect": {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
                  "anchoredPosition": [0, -80], "sizeDelta": [800, 120]}},
        {"id": "cube"}]})"),
              "");
    // transformAs gives null when the transform is of another kind, so the pointer is asserted
    // before use. The last check relies on the same null to show that 'cube', written without
    // "rect", has a plain transform.
    auto* label = find("label")->transformAs<RectTransform>();
    ASSERT_TRUE(label);
    EXPECT_FLOAT_EQ(label->anchorMin().y, 1);
    EXPECT_FLOAT_EQ(label->pivot().y, 1);
    EXPECT_FLOAT_EQ(label->anchoredPosition().y, -80);
    EXPECT_FLOAT_EQ(label->sizeDelta().x, 800);
    auto* canvas = find("canvas")->transformAs<RectTransform>();
    ASSERT_TRUE(canvas);
    EXPECT_FLOAT_EQ(canvas->pivot().x, 0.5f) << "unwritten parts keep their defaults";
    EXPECT_FALSE(find("cube")->transformAs<RectTransform>());
}

TEST_F(SceneFileTest, ComponentFieldsOfEveryKindAreSet) {
    // One component sets a field of each simple kind: float, int, text, flag, vector, colour and a
    // list of layers. Each is then read back from the live component.
    ASSERT_EQ(loadText(R"({"objects": [{"id": "p", "components": [{"type": "LoadProbe",
        "speed": 2.5, "count": 7, "label": "hi", "flag": true, "offset": [1, 2, 3],
        "tint": [0.5, 0.25, 0, 1], "layers": [8, 9]}]}]})"),
              "");
    auto* probe = find("p")->getComponent<LoadProbe>();
    ASSERT_TRUE(probe);
    EXPECT_FLOAT_EQ(probe->speed, 2.5f);
    EXPECT_EQ(probe->count, 7);
    EXPECT_EQ(probe->label, "hi");
    EXPECT_TRUE(probe->flag);
    expectVec(probe->offset, {1, 2, 3});
    EXPECT_FLOAT_EQ(probe->tint.g, 0.25f);
    EXPECT_EQ(probe->layers, (std::vector<int>{8, 9}));
    // The live component reports the same name that the file wrote as its "type".
    EXPECT_EQ(probe->typeName(), "LoadProbe");
}

TEST_F(SceneFileTest, RefsReachObjectsAndComponentsEarlierOrLaterInTheFile) {
    ASSERT_EQ(loadText(R"({"objects": [
        {"id": "early", "components": [{"type": "LoadTarget"}]},
        {"id": "p", "components": [
            {"type": "LoadProbe", "target": {"ref": "late"}, "body": {"ref": "late"}},
            {"type": "LoadProbe", "target": {"ref": "early"}, "body": {"ref": "early", "component": "LoadTarget"}}]},
        {"id": "late", "name": "Late", "components": [{"type": "LoadTarget"}]}]})"),
              "");
    // The two probes come back in file order: the first refers forward to 'late', the second back
    // to 'early'.
    auto probes = find("p")->getComponents<LoadProbe>();
    ASSERT_EQ(probes.size(), 2u);
    // A ref uses the id 'late' while find() looks for the name 'Late', so this also shows that
    // refs go by id and not by name.
    EXPECT_EQ(probes[0]->target.get(), find("Late"));
    // The first probe's "body" names no component, so the field's own type picks the LoadTarget on
    // that object. The second probe spells out "component" and must reach the same kind of target.
    EXPECT_EQ(probes[0]->body.get(), find("Late")->getComponent<LoadTarget>());
    EXPECT_EQ(probes[1]->target.get(), find("early"));
    EXPECT_EQ(probes[1]->body.get(), find("early")->getComponent<LoadTarget>());
}

TEST_F(SceneFileTest, BoundEventsCallTheirTargetsInFileOrder) {
    ASSERT_EQ(loadText(R"({"objects": [
        {"id": "p", "components": [{"type": "LoadProbe", "onHit": [
            {"target": "t", "component": "LoadTarget", "op": "bump", "arg": 3},
            {"target": "t", "component": "LoadTarget", "op": "ping"}]}]},
        {"id": "t", "components": [{"type": "LoadTarget"}]}]})"),
              "");
    auto* probe = find("p")->getComponent<LoadProbe>();
    auto* target = find("t")->getComponent<LoadTarget>();
    // Each invoke runs both bound calls, bump with 3 and ping without an argument. Two invokes
    // therefore give 2 * 3 = 6 hits and 2 pings.
    probe->onHit.invoke();
    probe->onHit.invoke();
    EXPECT_EQ(target->hits, 6);
    EXPECT_EQ(target->pings, 2);
}

TEST_F(SceneFileTest, OneMaterialFileIsOneSharedAsset) {
    // One path is written with .json and the other without; both must lead to the same asset.
    ASSERT_EQ(loadText(R"({"objects": [
        {"id": "a", "components": [{"type": "LoadProbe", "material": {"asset": "materials/Line"}}]},
        {"id": "b", "components": [{"type": "LoadProbe", "material": {"asset": "materials/Line.json"}}]}]})"),
              "");
    auto ma = find("a")->getComponent<LoadProbe>()->material;
    auto mb = find("b")->getComponent<LoadProbe>()->material;
    ASSERT_TRUE(ma);
    // This compares the two handles, not their colours, so two equal copies of the material would
    // fail.
    EXPECT_EQ(ma, mb);
    EXPECT_FLOAT_EQ(ma->color.b, 1);
    std::string error;
    // Asking the cache directly, outside any scene, returns the very asset the scene's components
    // hold.
    EXPECT_EQ(AssetCache::instance().load<Material>("materials/Line", error), ma);
}

TEST_F(SceneFileTest, TemplateFieldsHoldTheParsedTemplate) {
    ASSERT_EQ(loadText(R"({"objects": [
        {"id": "a", "components": [{"type": "LoadProbe", "effect": {"template": "fx/Spark"}}]},
        {"id": "b", "components": [{"type": "LoadProbe", "effect": null}]}]})"),
              "");
    auto fx = find("a")->getComponent<LoadProbe>()->effect;
    ASSERT_TRUE(fx);
    // rootName is the root's "name", Spark, and not its id, spark. The asset path stays as the
    // field wrote it, without the templates folder or the extension.
    EXPECT_EQ(fx->rootName(), "Spark");
    EXPECT_EQ(fx->assetPath(), "fx/Spark");
    // An explicit null is accepted and leaves the field empty.
    EXPECT_FALSE(find("b")->getComponent<LoadProbe>()->effect);
}

TEST_F(SceneFileTest, AComponentWrittenDisabledStartsDisabledAndIsNeverEnabled) {
    ASSERT_EQ(loadText(R"({"objects": [
        {"id": "on", "components": [{"type": "LoadRecorder"}]},
        {"id": "off", "components": [{"type": "LoadRecorder", "enabled": false}]}]})"),
              "");
    // Two frames are run so that a disabled component would have had its chance to start and
    // update; the list below holds one start and two updates, all from 'on'.
    frames(2);
    auto* off = find("off")->getComponent<LoadRecorder>();
    EXPECT_FALSE(off->enabled());
    // Its creation hook still runs: the object is active, only the component is off.
    EXPECT_EQ(LoadRecorder::calls(), (std::vector<std::string>{"on.awake", "on.onEnable", "off.awake",
                                                               "on.start", "on.update", "on.update"}));
}

TEST_F(SceneFileTest, TheRenderBlockIsKeptAsWritten) {
    ASSERT_EQ(loadText(R"({"name": "Foggy",
        "render": {"fog": true, "fogColor": [0.9, 0.8, 0.7, 1], "fogStart": 10, "fogEnd": 60, "ambient": [1, 1, 1]},
        "objects": []})"),
              "");
    Scene s = SceneManager::instance().activeScene();
    // The name comes from the file's "name" key and not from the file name, which is Probe.json.
    EXPECT_EQ(s.name(), "Foggy");
    EXPECT_EQ(s.render()["fogEnd"], 60);
    EXPECT_EQ(s.render()["fog"], true);
    // The scene and the parsed data behind it must give the same render block.
    EXPECT_EQ(s.data()->render, s.render());
}

// ---- refusals ----

struct Refusal {
    // Also the source of the test's name, so it must stay unique within the table once other
    // characters have become underscores.
    const char* what;
    const char* objects;  // the "objects" list
    const char* error;    // the one message, after "scenes/Probe.json: "
};

// Makes GoogleTest print the short label for a parameter instead of the raw bytes of the struct.
// It has to stay in the namespace of its type to be found.
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.what; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one SceneFileTest already has.
class SceneFileRefusal : public SceneFileTest, public ::testing::WithParamInterface<Refusal> {
protected:
    void SetUp() override {
        SceneFileTest::SetUp();
        // Its root has no "rect", which the row that puts a rect on a copy of a plain template
        // depends on.
        content_->write("templates/ui/Plain.json", R"({"objects": [{"id": "plain"}]})");
        // Every refused load must leave this scene standing. Its ids also serve the table: 'keep'
        // exists in the world, yet a ref to it from another file must be unknown.
        ASSERT_EQ(loadText(R"({"name": "Before", "objects": [
            {"id": "keep", "components": [{"type": "LoadRecorder"}]},
            {"id": "kid", "parent": "keep"}]})",
                           "Before.json"),
                  "");
        // Loading the scene above can already have recorded hooks, so the list is cleared;
        // whatever it holds after the test must come from the refused load.
        LoadRecorder::calls().clear();
    }
};

TEST_P(SceneFileRefusal, IsRefusedWholeWithOneMessage) {
    const Refusal& r = GetParam();
    // Both counts are taken before the load and compared after it. The object table's count also
    // catches objects that were made but are no longer, or not yet, part of the world.
    const std::size_t before = World::current().objectCount();
    const std::size_t liveBefore = ObjectTable::liveCount();
    // Capturing starts just before the load, so the log must hold that load's single message and
    // nothing else.
    LogCapture log;
    std::string error = loadText(std::string(R"({"objects": )") + r.objects + "}");
    EXPECT_EQ(error, std::string("scenes/Probe.json: ") + r.error);
    // An ASSERT, because the lines below read entry 0.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    EXPECT_EQ(log.lines()[0].msg, error);
    // Nothing half-loaded: the old scene stands, nothing new is left over, no hook ran.
    EXPECT_EQ(World::current().objectCount(), before);
    EXPECT_EQ(ObjectTable::liveCount(), liveBefore);
    EXPECT_EQ(SceneManager::instance().activeScene().name(), "Before");
    EXPECT_TRUE(World::current().find("keep"));
    // No creation or enable hook may run before the whole file is known to be good; the last row
    // of the table builds several recorders before it fails.
    EXPECT_TRUE(LoadRecorder::calls().empty());
}

// Objects without an id are named by position counted from 0, so "object #1" is the second one.
// The vector 1e39 is valid JSON and fits a double but exceeds the float limit of about 3.4e38.
// Layer 32 is the first value past the allowed 0 to 31. The cycle message starts at the first
// object on the loop and returns to it, a -> b -> a, leaving out the unrelated 'r'. An object that
// is its own parent gives the shortest loop, a -> a.
INSTANTIATE_TEST_SUITE_P(
    Scene, SceneFileRefusal,
    ::testing::Values(
        Refusal{"unknown field", R"([{"id": "a", "components": [{"type": "LoadProbe", "sped": 1}]}])",
                "object 'a', field 'sped': 'LoadProbe' has no field 'sped'"},
        Refusal{"unknown type", R"([{"id": "a", "components": [{"type": "Nope"}]}])",
                "object 'a', field 'type': unknown component type 'Nope'"},
        Refusal{"component without a type", R"([{"id": "a", "components": [{"speed": 1}]}])",
                "object 'a', field 'type': every component needs a \"type\" string"},
        Refusal{"abstract type", R"([{"id": "a", "components": [{"type": "Collider"}]}])",
                "object 'a', field 'type': 'Collider' cannot be added to an object"},
        Refusal{
            "a second transform", R"([{"id": "a", "components": [{"type": "Transform"}]}])",
            "object 'a', field 'type': 'Transform' comes with every object; use position, rotation, scale or "
            "rect"},
        Refusal{"dangling ref",
                R"([{"id": "a", "components": [{"type": "LoadProbe", "target": {"ref": "ghost"}}]}])",
                "object 'a', field 'target': unknown id 'ghost'"},
        Refusal{"ref to an object without the component",
                R"([{"id": "a", "components": [{"type": "LoadProbe", "body": {"ref": "b"}}]}, {"id": "b"}])",
                "object 'a', field 'body': object 'b' has no such component"},
        Refusal{"ref to an id of another file",
                R"([{"id": "a", "components": [{"type": "LoadProbe", "target": {"ref": "keep"}}]}])",
                "object 'a', field 'target': unknown id 'keep'"},
        Refusal{"duplicate id", R"([{"id": "a"}, {"id": "b"}, {"id": "a"}])",
                "object 'a', field 'id': duplicate id 'a'"},
        Refusal{"missing id", R"([{"id": "a"}, {"name": "x"}])",
                "object #1, field 'id': every object needs a non-empty string \"id\""},
        Refusal{"number as text", R"([{"id": "a", "components": [{"type": "LoadProbe", "speed": "fast"}]}])",
                "object 'a', field 'speed': expected a number"},
        Refusal{"fraction for an integer",
                R"([{"id": "a", "components": [{"type": "LoadProbe", "count": 1.5}]}])",
                "object 'a', field 'count': expected an integer"},
        Refusal{"number for a flag", R"([{"id": "a", "components": [{"type": "LoadProbe", "flag": 1}]}])",
                "object 'a', field 'flag': expected true or false"},
        Refusal{"short vector", R"([{"id": "a", "position": [1, 2]}])",
                "object 'a', field 'position': expected [x, y, z]"},
        Refusal{"text in a vector", R"([{"id": "a", "rotation": [0, "90", 0]}])",
                "object 'a', field 'rotation': expected [x, y, z]"},
        Refusal{"flag in a vector", R"([{"id": "a", "scale": [1, true, 1]}])",
                "object 'a', field 'scale': expected [x, y, z]"},
        Refusal{"vector beyond float range", R"([{"id": "a", "position": [0, 0, 1e39]}])",
                "object 'a', field 'position': expected [x, y, z]"},
        Refusal{"text in a rect pair", R"([{"id": "a", "rect": {"pivot": [0.5, "0.5"]}}])",
                "object 'a', field 'rect.pivot': expected [x, y]"},
        Refusal{"component that is not a table", R"([{"id": "a", "components": [3]}])",
                "object 'a', field 'type': every component needs a \"type\" string"},
        Refusal{"type as a number", R"([{"id": "a", "components": [{"type": 3}]}])",
                "object 'a', field 'type': every component needs a \"type\" string"},
        Refusal{"enabled as text", R"([{"id": "a", "components": [{"type": "LoadProbe", "enabled": "no"}]}])",
                "object 'a', field 'enabled': expected true or false"},
        Refusal{"layer out of range", R"([{"id": "a", "layer": 32}])",
                "object 'a', field 'layer': expected a layer number 0 to 31"},
        Refusal{"misspelt object key", R"([{"id": "a", "positon": [0, 0, 0]}])",
                "object 'a', field 'positon': unknown key"},
        Refusal{"asset above content/",
                R"([{"id": "a", "components": [{"type": "LoadProbe", "material": {"asset": "../x"}}]}])",
                "object 'a', field 'material': path '../x' leaves content/"},
        Refusal{
            "absolute asset path",
            R"([{"id": "a", "components": [{"type": "LoadProbe", "material": {"asset": "/etc/passwd"}}]}])",
            "object 'a', field 'material': path '/etc/passwd' is absolute; paths are relative to content/"},
        Refusal{
            "missing asset",
            R"([{"id": "a", "components": [{"type": "LoadProbe", "material": {"asset": "materials/Nope"}}]}])",
            "object 'a', field 'material': material 'materials/Nope' not found (no file materials/Nope.json "
            "in "
            "content/)"},
        Refusal{
            "missing template copy", R"([{"id": "a", "template": "fx/Nope"}])",
            "object 'a', field 'template': template 'fx/Nope' not found (no file templates/fx/Nope.json in "
            "content/)"},
        Refusal{"template copy above content/", R"([{"id": "a", "template": "../../etc/passwd"}])",
                "object 'a', field 'template': path '../../etc/passwd' leaves content/"},
        Refusal{"missing template in a field",
                R"([{"id": "a", "components": [{"type": "LoadProbe", "effect": {"template": "fx/Nope"}}]}])",
                "object 'a', field 'effect': template 'fx/Nope' not found (no file templates/fx/Nope.json in "
                "content/)"},
        Refusal{"unknown parent", R"([{"id": "a", "parent": "ghost"}])",
                "object 'a', field 'parent': unknown id 'ghost'"},
        Refusal{"parent cycle", R"([{"id": "r"}, {"id": "a", "parent": "b"}, {"id": "b", "parent": "a"}])",
                "object 'a', field 'parent': parent cycle a -> b -> a"},
        Refusal{"own parent", R"([{"id": "a", "parent": "a"}])",
                "object 'a', field 'parent': parent cycle a -> a"},
        Refusal{"bound call to an unknown op",
                R"([{"id": "a", "components": [{"type": "LoadProbe", "onHit":
                    [{"target": "a", "component": "LoadTarget", "op": "jump"}]}]}])",
                "object 'a', field 'onHit': 'LoadTarget' has no operation 'jump'"},
        Refusal{"set on a plain object", R"([{"id": "a", "set": {}}])",
                "object 'a', field 'set': only a template copy takes \"set\""},
        Refusal{"rect on a copy of a plain template", R"([{"id": "a", "template": "ui/Plain", "rect": {}}])",
                "object 'a', field 'rect': the template's root is not a UI object"},
        // Found only while filling in fields, after every object was made: they must all go again.
        Refusal{"a late error after much was built",
                R"([{"id": "r1", "components": [{"type": "LoadRecorder"}]},
                    {"id": "c1", "parent": "r1", "components": [{"type": "LoadRecorder"}]},
                    {"id": "copy", "template": "fx/Spark", "parent": "c1"},
                    {"id": "r2", "components": [{"type": "LoadRecorder"}]},
                    {"id": "z", "components": [{"type": "LoadProbe", "tint": "red"}]}])",
                "object 'z', field 'tint': expected a colour [r, g, b, a]"}),
    [](const ::testing::TestParamInfo<Refusal>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, and they must be
        // unique, so "number as text" becomes number_as_text. Two labels that differ only in
        // punctuation would clash.
        std::string n;
        for (const char* c = info.param.what; *c; ++c)
            n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return n;
    });

// A refusal of the whole file or of its path. The message here is complete, path included, unlike
// in Refusal, where the test adds the prefix.
struct FileRefusal {
    const char* what;
    const char* path;  // loaded by this path
    const char* text;  // written to scenes/Probe.json when not null
    const char* error;
};

void PrintTo(const FileRefusal& r, std::ostream* os) { *os << r.what; }

// No scene is loaded beforehand, so the world is empty and must still be empty after the refusal.
class SceneFileRefusalOfTheFile : public SceneFileTest, public ::testing::WithParamInterface<FileRefusal> {};

TEST_P(SceneFileRefusalOfTheFile, NamesTheFile) {
    const FileRefusal& r = GetParam();
    // Rows without text write nothing: there the path itself is at fault, because it leaves
    // content/, is absolute or names no file.
    if (r.text) content_->write("scenes/Probe.json", r.text);
    LogCapture log;
    std::string error;
    // Calls loadFile directly because the path is part of what is tested, and receives the message
    // through the pointer.
    EXPECT_FALSE(SceneManager::instance().loadFile(r.path, &error));
    // Compares only the beginning, since a parse error goes on after the line number with details
    // the table leaves out.
    EXPECT_EQ(error.substr(0, std::string(r.error).size()), r.error);
    ASSERT_EQ(log.lines().size(), 1u);
    // The caller and the log must receive the same complete message, and the log must receive it
    // once.
    EXPECT_EQ(log.lines()[0].msg, error);
    EXPECT_EQ(World::current().objectCount(), 0u);
}

// A misspelt key is refused at the top level and inside "render" alike, instead of being ignored.
// Keys inside the block are named with a dotted path: 'fog' with a text value is reported as
// 'render.fog'.
INSTANTIATE_TEST_SUITE_P(
    Scene, SceneFileRefusalOfTheFile,
    ::testing::Values(
        FileRefusal{"broken JSON", "scenes/Probe.json", R"({"objects": [)",
                    "scenes/Probe.json: not valid JSON at line 1"},
        FileRefusal{"no object list", "scenes/Probe.json", R"({"name": "x"})",
                    "scenes/Probe.json: field 'objects': expected a list of objects"},
        FileRefusal{"unknown top-level key", "scenes/Probe.json", R"({"objects": [], "objets": []})",
                    "scenes/Probe.json: field 'objets': unknown key"},
        FileRefusal{"bad render value", "scenes/Probe.json", R"({"objects": [], "render": {"fog": "yes"}})",
                    "scenes/Probe.json: field 'render.fog': expected true or false"},
        FileRefusal{"unknown render key", "scenes/Probe.json", R"({"objects": [], "render": {"fg": true}})",
                    "scenes/Probe.json: field 'render.fg': unknown key"},
        FileRefusal{"scene above content/", "../outside.json", nullptr,
                    "../outside.json: path '../outside.json' leaves content/"},
        FileRefusal{"absolute scene path", "/etc/passwd", nullptr,
                    "/etc/passwd: path '/etc/passwd' is absolute; paths are relative to content/"},
        FileRefusal{"missing scene", "scenes/Missing.json", nullptr, "scenes/Missing.json: file not found"}),
    [](const ::testing::TestParamInfo<FileRefusal>& info) {
        // The same naming rule as in the table above: "scene above content/" becomes
        // scene_above_content_.
        std::string n;
        for (const char* c = info.param.what; *c; ++c)
            n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return n;
    });

}  // namespace
