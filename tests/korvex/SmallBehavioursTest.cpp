/*
 * Exercises the toolkit's small components one by one in a fresh headless world. A typical test
 * builds objects, sets public fields in place of scene data, plays frames and then reads
 * transforms, fields or captured log lines. Some call a handler directly, so no physics step or
 * animation clip is needed. Frames last a sixtieth of a second, which is what the expected angles
 * and distances are worked out from.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/debug/DebugPanels.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "korvex/AnimationEvent.h"
#include "korvex/AudioSourceExtended.h"
#include "korvex/CameraFollow2D.h"
#include "korvex/ChildNumbering.h"
#include "korvex/InfiniteRotation.h"
#include "korvex/Link.h"
#include "korvex/MovementAnimationController.h"
#include "korvex/PanZoomRotate.h"
#include "korvex/TriggerAction.h"
#include "korvex/ZSortingController.h"
#include "korvex/ZSortingObjectDynamic.h"
#include "korvex/guiTest.h"
#include "support/EngineFixture.h"

using engine::SceneObject;
using engine::Vector3;
using namespace KorvexUtils;

namespace {
class SmallBehaviours : public EngineFixture {};

// Places the object before the caller adds components, so they start from this position.
SceneObject* at(const char* name, Vector3 p) {
    SceneObject* o = SceneObject::create(name);
    o->transform().setPosition(p);
    return o;
}
}  // namespace

TEST_F(SmallBehaviours, DepthFollowsHeightWithinTheAxis) {
    struct Case {
        AxisNature nature;
        float axisMin, axisMax, y, z;
    };
    // Heights 0 to 100 map linearly onto the axis: y 50 is halfway, giving 5 on 0..10 or -5 on
    // 0..-10. Heights outside the range stop at its ends, so 150 gives 10 and -20 gives 0.
    const Case cases[] = {
        {AxisNature::Positive, 0, 10, 50, 5},     {AxisNature::Positive, 0, 10, 150, 10},
        {AxisNature::Positive, 0, 10, -20, 0},    {AxisNature::Negative, 0, -10, 50, -5},
        {AxisNature::Negative, 0, -10, 150, -10}, {AxisNature::Negative, 0, -10, -20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.y));
        // Without a reset, the sorter and objects of the previous case would still be in the world
        // beside the new ones.
        engine::Engine::instance().reset();
        // The starting depth 99 matches no expected result, so the check passes only if the sorter
        // has written z.
        SceneObject* sorted = at("Sorted", {3, c.y, 99});
        sorted->addComponent<ZSortingObject>();
        SceneObject* moving = at("Moving", {1, 0, 0});
        moving->addComponent<ZSortingObjectDynamic>();
        auto* z = SceneObject::create("Sorter")->addComponent<ZSortingController>();
        z->AxisMin = c.axisMin;
        z->AxisMax = c.axisMax;
        z->RelativeAxisMin = 0;
        z->RelativeAxisMax = 100;
        z->ZAboveIndicator = c.nature;
        frame();
        EXPECT_EQ(sorted->transform().position(), Vector3(3, c.y, c.z));
        // The dynamic object is raised after the first frame, so its depth must be worked out
        // again on the next one. Its x and y have to come through unchanged.
        moving->transform().setPosition({1, c.y, 0});
        frame();
        EXPECT_EQ(moving->transform().position(), Vector3(1, c.y, c.z));
    }
}

TEST_F(SmallBehaviours, AnEmptyAxisDoesNotDivideByZero) {
    engine::LogCapture log;
    auto* z = SceneObject::create("Sorter")->addComponent<ZSortingController>();
    // Equal bounds leave a span of zero to divide by. The answer must then be AxisMin for any
    // height, with something written to the log.
    z->RelativeAxisMax = z->RelativeAxisMin;
    frame();
    EXPECT_EQ(z->GetZFromY(40), z->AxisMin);
    EXPECT_FALSE(log.lines().empty());
}

TEST_F(SmallBehaviours, ChildNumberingNamesInChildOrder) {
    SceneObject* parent = SceneObject::create("Lanes");
    for (int i = 0; i < 3; ++i) SceneObject::create("x", &parent->transform());
    auto* n = parent->addComponent<ChildNumbering>();
    n->newName = "Lane";
    n->RenameChildren();
    // Numbers start at 1 while child indexes start at 0, so child 0 becomes Lane1.
    EXPECT_EQ(parent->transform().getChild(0)->sceneObject().name(), "Lane1");
    EXPECT_EQ(parent->transform().getChild(2)->sceneObject().name(), "Lane3");
    // An empty name leaves the bare number, so child 1 is called 2.
    n->newName = "";
    n->RenameChildren();
    EXPECT_EQ(parent->transform().getChild(1)->sceneObject().name(), "2");
}

TEST_F(SmallBehaviours, RandomClipsNeedAClipAndASource) {
    SceneObject* o = SceneObject::create("Sfx");
    auto* ext = o->addComponent<AudioSourceExtended>();
    engine::LogCapture log;
    // The calls climb through the requirements: no clip logs an error, a clip without a source
    // logs a second line, and with both the sound plays.
    ext->PlayRandomClip();
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "No Clip found. Please add atleast 1 sound clip"));
    // 4410 mono samples at 44100 per second make a tenth of a second of sound.
    auto clip = engine::AudioClip::fromSamples(std::vector<float>(4410, 0.1f), 1, 44100, "beep");
    ext->clips = {clip};
    ext->PlayRandomClip();  // no source on the object: said, not crashed
    EXPECT_EQ(log.lines().size(), 2u);
    auto* source = o->addComponent<engine::AudioSource>();
    ext->PlayRandomClip();
    EXPECT_TRUE(source->isPlaying());
    // With one clip in the list the random pick can have only one result.
    EXPECT_EQ(source->clip(), clip);
}

TEST_F(SmallBehaviours, AnimationEventsOutOfRangeAreReported) {
    auto* e = SceneObject::create("Anim")->addComponent<AnimationEvent>();
    int fired = 0;
    // Two entries make 0 and 1 the valid indexes. Index 2 is the first past the end and -1 the
    // first below, so both edges are covered and each logs one line.
    e->customEvents.resize(2);
    e->customEvents[1].addListener([&] { ++fired; });
    engine::LogCapture log;
    e->anim_CustomEvent(1);
    e->anim_CustomEvent(2);
    e->anim_CustomEvent(-1);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(SmallBehaviours, TriggersFireOnlyForTheirTag) {
    SceneObject* zone = SceneObject::create("Zone");
    zone->addComponent<engine::BoxCollider>();
    auto* t = zone->addComponent<TriggerAction>();
    t->triggerTag = "Player";
    // No frame has been played yet, so the collider has to be a trigger as soon as the action is
    // added.
    EXPECT_TRUE(zone->getComponent<engine::BoxCollider>()->isTrigger());
    int fired = 0;
    t->onTrigger.addListener([&] { ++fired; });
    SceneObject* player = SceneObject::create("Cube");
    player->setTag("Player");
    auto* pc = player->addComponent<engine::BoxCollider>();
    SceneObject* other = SceneObject::create("Rock");
    auto* oc = other->addComponent<engine::BoxCollider>();
    // The untagged rock goes first and must not fire the event; the tagged cube then brings the
    // count to exactly one.
    t->onTriggerEnter(*oc);
    t->onTriggerEnter(*pc);
    EXPECT_EQ(fired, 1);
    // Capture starts here so the count covers just the object without a collider.
    engine::LogCapture log;
    SceneObject::create("Bare")->addComponent<TriggerAction>();
    EXPECT_EQ(log.lines().size(), 1u) << "no collider: said once";
}

TEST_F(SmallBehaviours, RotationFollowAndMovementSpeed) {
    SceneObject* spinner = SceneObject::create("Spin");
    auto* r = spinner->addComponent<InfiniteRotation>();
    r->axis = RotationAxis::Y_Axis;
    r->rotationSpeed = 60;
    frames(30);
    // Sixty degrees a second over 30 frames is about 30 degrees, one degree a frame. The tolerance
    // accepts 28 to 30, so it does not matter whether the first frame or two already turn the
    // object.
    EXPECT_NEAR(spinner->transform().localEulerAngles().y, 29, 1.5f);
    auto* bad = SceneObject::create("Odd")->addComponent<InfiniteRotation>();
    bad->axis = static_cast<RotationAxis>(7);
    frame();
    // An axis value the component does not handle must leave a zero rotation vector.
    EXPECT_EQ(bad->rotationVector, Vector3(0, 0, 0));

    SceneObject* target = at("Target", {10, 10, 5});
    SceneObject* cam = at("Cam", {0, 0, -10});
    auto* f = cam->addComponent<CameraFollow2D>();
    f->target = target;
    f->smoothingModifier = 6;  // a tenth of the way a frame
    frame();
    // 6 times a sixtieth of a second is 0.1, and a tenth of the distance from 0 to 10 is 1.
    EXPECT_NEAR(cam->transform().position().x, 1, 1e-4);
    // The target's z is 5, yet the camera keeps its own depth.
    EXPECT_EQ(cam->transform().position().z, -10);

    SceneObject* runner = at("Runner", {0, 0, 0});
    auto* anim = runner->addComponent<engine::Animator>();
    auto* m = runner->addComponent<MovementAnimationController>();
    m->MovementAnimationParameter = "Speed";
    // Frames at rest first give the component a previous position to measure the move from.
    frames(2);
    runner->transform().setPosition({3, 4, 0});
    frames(2);
    EXPECT_GE(m->velocity, 0);
    // The comparison is exact because the animator must receive the same number that the field
    // holds.
    EXPECT_EQ(anim->getFloat("Speed"), m->velocity);
}

TEST_F(SmallBehaviours, PinchZoomsAndStaysWithinLimits) {
    SceneObject* camObject = at("Main Camera", {0, 0, -10});
    camObject->setTag("MainCamera");
    auto* cam = camObject->addComponent<engine::Camera>();
    cam->orthographic = true;
    auto* pz = SceneObject::create("Pan")->addComponent<Hidden::PanZoomRotate>();
    cam->orthographicSize = 5;
    using P = engine::Input::Touch::Phase;
    // The fingers land 100 pixels apart on one frame and are 200 apart on the next. The first
    // frame gives the pinch its starting distance.
    engine::Input::addTouch({1, {400, 900}, P::Began});
    engine::Input::addTouch({2, {500, 900}, P::Began});
    frame();
    engine::Input::addTouch({1, {350, 900}, P::Moved});
    engine::Input::addTouch({2, {550, 900}, P::Moved});
    frame();
    EXPECT_NEAR(cam->orthographicSize, 4, 1e-4) << "apart by 100 pixels zooms in by 1";
    // Positive amounts zoom in by shrinking the size. From 4, zoom(10) would reach -6 and stops at
    // 1; zoom(-50) would then reach 51 and stops at 8.
    pz->zoom(10);
    EXPECT_EQ(cam->orthographicSize, 1);
    pz->zoom(-50);
    EXPECT_EQ(cam->orthographicSize, 8);
}

// While enabled, guiTest hands the developer overlay its scroll view, and the overlay's scroll
// is kept on the component between draws.
TEST_F(SmallBehaviours, GuiTestGivesTheOverlayItsPanelWhileEnabled) {
    SceneObject* o = SceneObject::create("Gui");
    auto* g = o->addComponent<KorvexUtils::guiTest>();
    frame();
    auto panels = engine::DebugPanels::all();
    // A fatal check, since the next line indexes the list.
    ASSERT_EQ(panels.size(), 1u);
    const engine::DebugScrollPanel& p = *panels[0];
    EXPECT_EQ(p.view.x, 10);
    EXPECT_EQ(p.view.y, 300);
    EXPECT_EQ(p.view.width, 500);
    EXPECT_EQ(p.content.width, 1000);
    ASSERT_EQ(p.buttons.size(), 4u);
    EXPECT_EQ(p.buttons[3].label, "Bottom-right");
    EXPECT_EQ(p.buttons[3].x, 120);
    EXPECT_EQ(p.buttons[3].y, 180);
    // Writing through the panel must change the component's field, and reading through the panel
    // must return that same value.
    p.setScroll({0, 250});
    EXPECT_EQ(g->scrollPosition, engine::Vector2(0, 250));
    EXPECT_EQ(p.scroll(), engine::Vector2(0, 250));
    // Deactivating the object must withdraw the panel at once, with no frame in between.
    o->setActive(false);
    EXPECT_TRUE(engine::DebugPanels::all().empty());
}

TEST_F(SmallBehaviours, LinksOpenOnlyWebAddresses) {
    engine::LogCapture log;
    // A file address stands for the schemes that are not web ones; the first captured line must
    // say it was refused.
    SceneObject::create("Link")->addComponent<Link>()->onClick_OpenLink("file:///etc/passwd");
    ASSERT_FALSE(log.lines().empty());
    EXPECT_NE(log.lines()[0].msg.find("refused"), std::string::npos);
}
