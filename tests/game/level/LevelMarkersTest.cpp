/*
 * Runs the line through marker volumes and checks what each one does to the cube, camera, fog,
 * music and level state. A volume acts through its exact object name, usually given by the
 * component on it, and the component supplies the settings. Tests build ground, cube and level,
 * start the run, place a volume ahead and step frames until it is entered, often timing the effect
 * from an EntryProbe on the same volume. Tests that loop over cases reset the engine and rebuild
 * the scene for each one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/RenderSettings.h"
#include "game/camera/CameraTranistion.h"
#include "game/level/AnimationMarker.h"
#include "game/level/FinishLine.h"
#include "game/level/LineFixture.h"
#include "game/level/LineHider.h"
#include "game/level/MakeActive.h"
#include "game/level/MusicStart.h"
#include "game/level/TurnTrigger.h"
#include "game/level/fogControl.h"
#include "game/level/jumpControl.h"
#include "game/level/teleport.h"
#include "game/progress/PlayerPrefKeys.h"

using engine::Color;
using engine::LogLevel;
using engine::Quaternion;
using engine::RenderSettings;
using engine::SceneObject;
using engine::Vector3;

namespace {

class LevelMarkers : public LineFixture {
protected:
    // A flat run along +X with the line already moving.
    void run() {
        ground(-50, 100, -50, 50);
        makeCube();
        makeLevel();
        startRun();
    }
    // A marker volume straddling the +X run at x, filled in before its hooks run.
    template <class T>
    T* marker(float x, const std::string& tag = "Untagged", const std::function<void(T&)>& fill = {}) {
        // "Marker" is only a placeholder: the component renames the object to its own code, and
        // that name is what makes the volume act. It must therefore have had its hooks run before
        // the cube arrives.
        SceneObject* v = volume("Marker", {x, 0.5f, 0}, tag);
        v->setActive(false);
        T* m = v->addComponent<T>();
        if (fill) fill(*m);
        v->setActive(true);
        return m;
    }
    // Frames until `done` holds, at most `limit`; -1 if it never does.
    int framesUntil(const std::function<bool()>& done, int limit = 600) {
        for (int i = 1; i <= limit; ++i) {
            frame();
            if (done()) return i;
        }
        return -1;
    }
};

void expectHeading(const SceneObject& o, Vector3 h) {
    const Vector3 f = o.transform().forward();
    EXPECT_NEAR(f.x, h.x, 1e-4f);
    EXPECT_NEAR(f.y, h.y, 1e-4f);
    EXPECT_NEAR(f.z, h.z, 1e-4f);
}

// Stands in for an animated object and counts calls, so a test can tell one play per entry from
// one play per frame of overlap.
class Animated : public engine::Behaviour, public AnimationMarker {
public:
    int plays = 0;
    void PlayAnimation() override { ++plays; }
};

}  // namespace

TEST_F(LevelMarkers, MarkersNameTheirObjectsWithTheirCodes) {
    struct Case {
        const char* code;
        std::function<void(SceneObject&)> add;
        // True when the name is already set as addComponent returns, false when it appears only by
        // the end of the first frame. Code that looks a volume up by its code right after creation
        // can rely on the first kind only.
        bool atCreation;
    };
    const Case cases[] = {
        {"CM00", [](SceneObject& o) { o.addComponent<CameraTranistion>(); }, false},
        {"MS00", [](SceneObject& o) { o.addComponent<MusicStart>(); }, true},
        {"FOG00", [](SceneObject& o) { o.addComponent<fogControl>(); }, true},
        {"ACT00", [](SceneObject& o) { o.addComponent<MakeActive>(); }, false},
        {"JMP00", [](SceneObject& o) { o.addComponent<jumpControl>(); }, false},
        {"TRN00", [](SceneObject& o) { o.addComponent<TurnTrigger>(); }, false},
        {"LNH00", [](SceneObject& o) { o.addComponent<LineHider>(); }, false},
        {"TLP00", [](SceneObject& o) { o.addComponent<teleport>(); }, false},
        {"FLN00", [](SceneObject& o) { o.addComponent<FinishLine>(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        SceneObject* o = SceneObject::create("Volume");
        c.add(*o);
        EXPECT_EQ(o->name(), c.atCreation ? c.code : "Volume");
        frame();
        EXPECT_EQ(o->name(), c.code) << "named before the first frame at the latest";
    }
}

TEST_F(LevelMarkers, OnlyTheExactNameIsAMarker) {
    struct Case {
        const char* name;
        bool turns;
    };
    const Case cases[] = {
        {"TRN00", true}, {"TRN00 ", false}, {"trn00", false}, {"TRN0", false}, {"xTRN00", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.name + "'");
        // The cube of the previous case belongs to the scene being reset, so the fixture's pointer
        // is dropped before run() makes a new one.
        engine::Engine::instance().reset();
        cube = nullptr;
        run();
        volume(c.name, {2, 0.5f, 0});
        frames(20);
        // turnLoop stands at 2 until the first turn and goes to 3 with it. A trailing space,
        // another case or an extra letter must leave it at 2.
        EXPECT_EQ(cube->turnLoop, c.turns ? 3 : 2);
    }
}

TEST_F(LevelMarkers, AMarkerActsBeforeItsVolumesTag) {
    run();
    engine::LogCapture log;
    // One volume carries both a marker name and a tag with opposite effects on the camera, so the
    // end state reveals the order: had the tag been handled first, camMove would finish true.
    volume("CS00", {2, 0.5f, 0}, "complete");
    frames(20);
    EXPECT_TRUE(log.contains(LogLevel::Info, "Starting cam"));
    EXPECT_FALSE(cam->camMove) << "the camera start comes first, the run-out tag then stops it";
    EXPECT_FALSE(cube->allowTurn);
}

TEST_F(LevelMarkers, CameraStartMakesTheCameraFollow) {
    run();
    const Vector3 camAt = cam->transform().position();
    frames(10);
    EXPECT_EQ(cam->transform().position(), camAt) << "no following before the camera-start marker";
    // Placed only after ten frames without camera movement, so the shift measured afterwards is
    // due to this marker and not to the run having started.
    volume("CS00", {3, 0.5f, 0});
    frames(20);
    EXPECT_TRUE(cam->camMove);
    EXPECT_GT(cam->transform().position().x, camAt.x + 1);
}

TEST_F(LevelMarkers, MusicStartsAfterTheMarkersDelay) {
    struct Case {
        const char* label;
        bool withComponent;
        float startTime, startOffset, sync;
        bool isMain;
        float delay;      // seconds from entry to the start
        float clipStart;  // where in the clip it starts
    };
    // The main marker adds its offset and the stored sync to its start time: 1.0 + 0.25 - 0.1 =
    // 1.15 seconds. Off the main marker both are ignored and 1.0 stays. A negative start time
    // means no wait but a later place in the clip, so -2 starts at once, 2 seconds in.
    const Case cases[] = {
        {"a delay", true, 1.5f, 0, 0, false, 1.5f, 0},
        {"main marker with sync", true, 1.0f, 0.25f, -0.1f, true, 1.15f, 0},
        {"sync ignored off the main marker", true, 1.0f, 0.25f, -0.1f, false, 1.0f, 0},
        {"at once", true, 0, 0, 0, false, 0, 0},
        {"into the clip", true, -2, 0, 0, false, 0, 2},
        {"no component", false, 0, 0, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        engine::Engine::instance().reset();
        cube = nullptr;
        engine::PreferenceStore::current().setFloat(PlayerPrefKeys::SYNC, c.sync);
        ground(-50, 100, -50, 50);
        makeCube();
        makeLevel();
        // The run is never started here. The volume is laid around the cube's starting place, so
        // the entry comes from the overlap itself and the delay is measured without any travel.
        SceneObject* v = volume("MS00", {0, 0.5f, 0}, "Untagged", {2, 2, 2});
        auto* probe = v->addComponent<EntryProbe>();
        // Without the component the name alone still starts the music, at once and from the
        // beginning of the clip.
        if (c.withComponent) {
            v->setActive(false);
            auto* m = v->addComponent<MusicStart>();
            m->startTime = c.startTime;
            m->isMain = c.isMain;
            m->startOffset = c.startOffset;
            v->setActive(true);
        }
        engine::LogCapture log;
        const int waited = framesUntil([&] { return gm->isPlayed; });
        ASSERT_EQ(probe->times.size(), 1u);
        ASSERT_GE(waited, 0);
        EXPECT_TRUE(log.contains(LogLevel::Info, "Starting music"));
        EXPECT_NEAR(engine::Time::time() - probe->times[0], c.delay, 0.03f);
        EXPECT_TRUE(gm->musicSource->isPlaying());
        // After a delay the music has only just begun when the loop stops, so the clip should
        // stand near clipStart. Without one it has been playing since the entry, and that elapsed
        // time is added.
        EXPECT_NEAR(gm->musicSource->time(),
                    c.clipStart + (c.delay > 0 ? 0 : engine::Time::time() - probe->times[0]), 0.05f);
    }
}

// No cube is built, so the marker is never entered and only its own start-up can change startTime.
// One fold gives 1.0 + 0.25 - 0.1 = 1.15; a second within the five frames would already give 1.30.
TEST_F(LevelMarkers, MainMusicMarkerFoldsTheSyncInOnce) {
    engine::PreferenceStore::current().setFloat(PlayerPrefKeys::SYNC, -0.1f);
    auto* m = marker<MusicStart>(0, "Untagged", [](MusicStart& s) {
        s.isMain = true;
        s.startTime = 1.0f;
        s.startOffset = 0.25f;
    });
    frames(5);
    EXPECT_NEAR(m->startTime, 1.15f, 1e-6f);
}

TEST_F(LevelMarkers, FogStartDistanceOpensSlowlyAndClosesQuickly) {
    struct Case {
        const char* label;
        float from, to;
        float seconds;  // until the start distance arrives
    };
    // Both cases cover 10 units with changeColorTime at 1, yet opening is due after 2 seconds and
    // closing after 0.5, so direction alone sets the difference.
    const Case cases[] = {{"opening", 10, 20, 2.0f}, {"closing", 20, 10, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        engine::Engine::instance().reset();
        cube = nullptr;
        run();
        RenderSettings::setFogStartDistance(c.from);
        SceneObject* v = volume("FOG00", {1.5f, 0.5f, 0});
        auto* probe = v->addComponent<EntryProbe>();
        // The component is added to an active volume and filled in afterwards. That is early
        // enough because the cube still has to travel to x = 1.5 before the fields are used.
        auto* f = v->addComponent<fogControl>();
        f->changeColorTime = 1;
        f->newStartFogDistance = c.to;
        ASSERT_GE(framesUntil([&] { return !probe->times.empty(); }), 0);
        const float enteredAt = probe->times[0];
        // Compared exactly, so the change must finish on the target itself; stopping close to it
        // or overshooting would run into the frame limit.
        const int n = framesUntil([&] { return RenderSettings::fogStartDistance() == c.to; });
        ASSERT_GE(n, 0);
        EXPECT_NEAR(engine::Time::time() - enteredAt, c.seconds, 0.04f);
    }
}

TEST_F(LevelMarkers, FogMarkerAtTheCurrentStartDistanceStillChangesColourAndEnd) {
    run();
    RenderSettings::setFogStartDistance(15);
    RenderSettings::setFogEndDistance(60);
    RenderSettings::setFogColor(Color::black());
    marker<fogControl>(1.5f, "Untagged", [](fogControl& f) {
        f.changeFogColor = true;
        f.changeFogDistance = true;
        f.changeColorTime = 0.5f;
        f.fogColor = Color(0.2f, 0.4f, 0.6f, 1);
        f.newFogDistance = 30;
        // Equal to the current start distance, so that part of the change has nothing to do. The
        // colour and the end distance must still run to their targets, and the main camera's
        // background must follow the fog colour.
        f.newStartFogDistance = 15;
    });
    bool startMoved = false;
    for (int i = 0; i < 90; ++i) {
        frame();
        // Gathered over every frame, because a start distance that wandered off and came back to
        // 15 would look right at the end.
        startMoved = startMoved || RenderSettings::fogStartDistance() != 15;
    }
    EXPECT_FALSE(startMoved);
    EXPECT_EQ(RenderSettings::fogEndDistance(), 30);
    EXPECT_EQ(RenderSettings::fogColor(), Color(0.2f, 0.4f, 0.6f, 1));
    EXPECT_EQ(engine::Camera::main()->backgroundColor, Color(0.2f, 0.4f, 0.6f, 1));
}

TEST_F(LevelMarkers, LineHideHidesTurnSegments) {
    struct Case {
        bool hideCurrentLine;
        bool growingVisible;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.hideCurrentLine);
        engine::Engine::instance().reset();
        cube = nullptr;
        run();
        frames(5);
        // Two taps give three listed segments: the one from the start and one for each turn. The
        // last is still growing, and the second tap puts the heading back on +X, where the hiding
        // volume is placed.
        tapNextFrame();
        frames(5);
        tapNextFrame();
        frame();
        ASSERT_EQ(cube->previousLines.size(), 3u);
        // Now heading +X again from about (1.17, 0.5, 0.83).
        SceneObject* v = volume("Hide", cubePos() + Vector3(1.5f, 0, 0));
        v->setActive(false);
        v->addComponent<LineHider>()->hideCurrentLine = c.hideCurrentLine;
        v->setActive(true);
        frames(15);
        EXPECT_FALSE(cube->previousLines[0]->activeSelf());
        EXPECT_FALSE(cube->previousLines[1]->activeSelf());
        EXPECT_EQ(cube->previousLines[2]->activeSelf(), c.growingVisible);
        // Hiding the growing segment must not detach it: the cube keeps it as previousLine whether
        // or not it can be seen.
        EXPECT_EQ(cube->previousLine, cube->previousLines[2]);
    }
}

// The pit spans x 5 to 35 and z 5 to 15. A straight line from the marker at x = 2 to the exit at
// (40, 20) passes x = 20 at about z = 9.5, inside it, while the run up to the marker stays at z =
// 0, outside. A cube swept to the exit would therefore fall, and only a true jump in position
// survives.
TEST_F(LevelMarkers, TeleportJumpsOverWhatLiesBetweenAndStartsAFreeSegment) {
    ground(-50, 100, -50, 50);
    makeCube();
    makeLevel(camPos::CamMovementType::Animation);
    startRun();
    SceneObject* target = SceneObject::create("Exit");
    target->transform().setPosition({40, 0.5f, 20});
    // Across the straight way there, clear of the run before the marker.
    volume("Pit", {20, 0.5f, 10}, "fell", {30, 4, 10});
    auto* p = marker<teleport>(2);
    p->teleportLocation = &target->transform();
    // Read before the entry, because the teleport lowers Smooth to 0.2 for a short while and the
    // test has to see the old value return.
    const float smooth = cam->Smooth;
    auto* probe = p->sceneObject().addComponent<EntryProbe>();
    ASSERT_GE(framesUntil([&] { return !probe->times.empty(); }), 0);
    EXPECT_NEAR(cubePos().z, 20, 1e-4f);
    // Already beyond 40 because the cube keeps running along +X within the frame of the jump,
    // while z stays at the exit's 20.
    EXPECT_GT(cubePos().x, 40);
    EXPECT_NEAR(cubeObj->transform().forward().x, 1, 1e-4f) << "the heading stays";
    EXPECT_EQ(cube->turnLoop, 2);
    EXPECT_EQ(cam->Smooth, 0.2f);
    ASSERT_NE(cube->previousLine, nullptr);
    // The new segment is reachable only through previousLine. Anything that walks previousLines,
    // such as the line hider, passes it by.
    EXPECT_EQ(cube->previousLines.size(), 1u) << "not a turn segment";
    EXPECT_TRUE(cube->previousLine->getComponent<engine::BoxCollider>()->enabled());
    EXPECT_TRUE(cube->previousLine->getComponent<engine::BoxCollider>()->isTrigger());
    frames(20);
    EXPECT_FALSE(gm->gameOver) << "the fall volume between was never entered";
    EXPECT_EQ(cam->Smooth, smooth) << "smoothing is back 0.2 seconds later";
}

TEST_F(LevelMarkers, JumpPushesUpForOneStepAndReleasesTheSegment) {
    struct Case {
        float jumpForce;
        float mass;
        float velocity;  // (jumpForce + 1) x 0.02 / mass
    };
    // The push is a force held for one step of 0.02 seconds: (1 + 1) x 0.02 / 1 = 0.04, half that
    // at mass 2, and (49 + 1) x 0.02 = 1.0.
    const Case cases[] = {{1, 1, 0.04f}, {1, 2, 0.02f}, {49, 1, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jumpForce);
        engine::Engine::instance().reset();
        cube = nullptr;
        ground(-50, 100, -50, 50);
        makeCube(true);
        auto* body = cubeObj->getComponent<engine::RigidBody>();
        // With gravity on, the upward speed would shrink in the frames between the push and the
        // reading.
        body->setUseGravity(false);
        body->setMass(c.mass);
        makeLevel();
        startRun();
        frames(3);
        // Kept from before the marker, so that letting go shows as previousLine no longer being
        // this object.
        const engine::Ref<SceneObject> growing = cube->previousLine;
        auto* j = marker<jumpControl>(2, "Untagged", [&](jumpControl& m) { m.jumpForce = c.jumpForce; });
        auto* probe = j->sceneObject().addComponent<EntryProbe>();
        ASSERT_GE(framesUntil([&] { return !probe->times.empty(); }), 0);
        EXPECT_NE(cube->previousLine, growing) << "the segment that was growing is let go";
        frames(3);
        EXPECT_NEAR(cube->rb->velocity().y, c.velocity, 1e-3f);
    }
}

TEST_F(LevelMarkers, DefaultJumpForceIsOne) { EXPECT_EQ(jumpControl().jumpForce, 1); }

TEST_F(LevelMarkers, LandingAfterAJumpPlacesOneEffectAndAnUnlistedSegment) {
    ground(-50, 100, -50, 50);
    makeCube(true);
    makeLevel();
    startRun();
    frames(3);
    // A strong push is needed here so that the cube really leaves the ground and inAir can be seen
    // going up and coming down again. Gravity stays on to bring it back.
    marker<jumpControl>(2, "Untagged", [](jumpControl& m) { m.jumpForce = 299; });  // 6 units a second up
    const int up = framesUntil([&] { return cube->inAir; });
    ASSERT_GE(up, 0);
    EXPECT_EQ(countNamed("Landing"), 0);
    const int down = framesUntil([&] { return !cube->inAir; });
    ASSERT_GE(down, 0);
    const Vector3 landedAt = cubePos();
    frames(30);
    // Counted 30 frames after touchdown, so an effect spawned on each grounded frame would show up
    // as more than one.
    ASSERT_EQ(countNamed("Landing"), 1);
    SceneObject* effect = engine::World::current().find("Landing");
    ASSERT_NE(effect, nullptr);
    // Placed where the cube touched down, one frame's run behind where it is after that frame.
    EXPECT_NEAR(Vector3::distance(effect->transform().position(), landedAt), 0, 0.2f);
    EXPECT_NEAR(Quaternion::angle(effect->transform().rotation(), Quaternion::euler(-90, 0, 0)), 0, 0.01f);
    ASSERT_NE(cube->previousLine, nullptr);
    EXPECT_EQ(cube->previousLines.size(), 1u);
    // The segment begun on landing is not added to previousLines, whose only entry is still the
    // one from the start. Unlike the segment after a teleport, its collider is off.
    EXPECT_NE(cube->previousLine, cube->previousLines[0]);
    EXPECT_FALSE(cube->previousLine->getComponent<engine::BoxCollider>()->enabled());
}

TEST_F(LevelMarkers, TurnMarkerTurnsInTheAirAndAfterTapsAreOff) {
    // No ground at all: the cube is in the air the whole time.
    makeCube();
    makeLevel();
    startRun();
    // allowTurn blocks taps only. A turn marker must still turn the cube, here from +X to +Z, and
    // being off the ground must not prevent it either.
    cube->allowTurn = false;
    marker<TurnTrigger>(2);
    frames(30);
    EXPECT_EQ(cube->turnLoop, 3);
    EXPECT_NEAR(heading().z, 1, 1e-4f);
}

// Entering the marker turns the cube, locks taps, stops the camera and begins an unlisted segment
// straight away. Completion waits for finishDelay and is measured from the entry, so the level is
// still open when the tap is tried.
TEST_F(LevelMarkers, FinishLineTurnsDiagonallyIgnoresTapsAndCompletesLater) {
    run();
    cam->camMove = true;
    auto* f = marker<FinishLine>(2, "Untagged", [](FinishLine& m) {
        m.takeDiagonalTurn = true;
        m.stopCam = true;
        m.finishDelay = 2;
    });
    auto* probe = f->sceneObject().addComponent<EntryProbe>();
    ASSERT_GE(framesUntil([&] { return !probe->times.empty(); }), 0);
    EXPECT_NEAR(cubeObj->transform().eulerAngles().y, 45, 1e-3f);
    EXPECT_FALSE(cube->allowTurn);
    EXPECT_FALSE(cam->camMove);
    EXPECT_EQ(cube->previousLines.size(), 1u);
    ASSERT_NE(cube->previousLine, cube->previousLines[0]);
    tapNextFrame();
    frame();
    EXPECT_NEAR(cubeObj->transform().eulerAngles().y, 45, 1e-3f) << "taps no longer turn";
    EXPECT_FALSE(gm->gameOver);
    ASSERT_GE(framesUntil([&] { return gm->gameOver; }), 0);
    EXPECT_NEAR(engine::Time::time() - probe->times[0], 2, 0.03f);
    EXPECT_EQ(gm->levelPercentage, 100);
    EXPECT_FALSE(cube->isAlive);
}

// Two things end this run, the volume tagged "last" and the delayed finish line. 180 frames leave
// time for both, so a second report would raise the count to 2.
TEST_F(LevelMarkers, ACompletionIsReportedOnceWhateverFinishesTheRun) {
    run();
    // On Normal every end of a run counts towards the next interstitial, so the count shows how
    // many ends there were.
    gm->diff = LevelDifficulty::Normal;
    // The end volume stops the cube before the finish line's delay is over.
    marker<FinishLine>(2, "Untagged", [](FinishLine& m) { m.finishDelay = 0.5f; });
    volume("End", {4, 0.5f, 0}, "last");
    frames(180);
    EXPECT_TRUE(gm->gameOver);
    EXPECT_EQ(engine::PreferenceStore::current().getInt(PlayerPrefKeys::DEATH_COUNT, 0), 1);
}

TEST_F(LevelMarkers, ActivationShowsOneObjectAndHidesAnother) {
    run();
    SceneObject* shown = SceneObject::create("Later");
    shown->setActive(false);
    SceneObject* hidden = SceneObject::create("Passed");
    marker<MakeActive>(2, "Untagged", [&](MakeActive& m) {
        m.activeObj = shown;
        m.deactiveObj = hidden;
    });
    // Sits behind the working marker, so the cube crosses it in the same run and must get past
    // empty fields without trouble.
    marker<MakeActive>(3);  // nothing set: skipped
    frames(30);
    EXPECT_TRUE(shown->activeSelf());
    EXPECT_FALSE(hidden->activeSelf());
}

TEST_F(LevelMarkers, ObjectAnimationMarkerPlaysItsAnimator) {
    run();
    // Named by hand because Animated does not set the object's name, and without the code the
    // volume would not act as a marker.
    SceneObject* v = volume("ANM00", {2, 0.5f, 0});
    auto* a = v->addComponent<Animated>();
    frames(30);
    // The cube overlaps the volume for several frames, but the animation plays for the entry
    // alone.
    EXPECT_EQ(a->plays, 1);
}

TEST_F(LevelMarkers, CameraTransitionEasesTheOffsetAndPicksTheLookAxes) {
    run();
    SceneObject* pose = SceneObject::create("Pose");
    pose->transform().setLocalRotation(Quaternion::euler(30, 0, 0));
    auto* t = marker<CameraTranistion>(2, "Untagged", [&](CameraTranistion& m) {
        m.offset = {0, 8, -4};
        m.moveTime = 0.5f;
        m.rotateTime = 0.25f;
        // Forcing one axis makes the camera look along X only and turns updateRotation on. These
        // flags change on entry, while the offset and the rotation take moveTime and rotateTime to
        // arrive.
        m.forceX = true;
        m.Pos = pose;
    });
    auto* probe = t->sceneObject().addComponent<EntryProbe>();
    ASSERT_GE(framesUntil([&] { return !probe->times.empty(); }), 0);
    EXPECT_TRUE(cam->lookAtX);
    EXPECT_FALSE(cam->lookAtY);
    EXPECT_TRUE(cam->updateRotation);
    // Not there yet on the frame of entry, which shows that the offset is eased. It must later
    // equal the target exactly.
    EXPECT_NE(cam->cameraOffset, Vector3(0, 8, -4));
    frames(40);
    EXPECT_EQ(cam->cameraOffset, Vector3(0, 8, -4));
    EXPECT_NEAR(Quaternion::angle(cam->transform().localRotation(), Quaternion::euler(30, 0, 0)), 0, 0.01f)
        << "the camera does not follow yet, so only the tween turns it";
}

TEST_F(LevelMarkers, CameraTransitionLooksOnlyAlongTheForcedAxes) {
    struct Case {
        bool forceX, forceY;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(std::to_string(c.forceX) + std::to_string(c.forceY));
        engine::Engine::instance().reset();
        cube = nullptr;
        run();
        // The flags start as the opposite of what is expected, so a marker that left one alone
        // would fail. With only X forced, lookAtX goes from false to true, lookAtY from true to
        // false and updateRotation from false to true.
        cam->lookAtX = !c.forceX;
        cam->lookAtY = !c.forceY;
        cam->updateRotation = !(c.forceX || c.forceY);
        const Quaternion turned = cam->transform().localRotation();
        // No Pos: the offset eases, the camera's own rotation is left to the look flags.
        marker<CameraTranistion>(2, "Untagged", [&](CameraTranistion& m) {
            m.offset = {0, 3, -6};
            m.moveTime = 0.1f;
            m.rotateTime = 0.1f;
            m.forceX = c.forceX;
            m.forceY = c.forceY;
        });
        frames(30);
        EXPECT_EQ(cam->lookAtX, c.forceX);
        EXPECT_EQ(cam->lookAtY, c.forceY);
        EXPECT_EQ(cam->updateRotation, c.forceX || c.forceY);
        EXPECT_NEAR(Vector3::distance(cam->cameraOffset, Vector3(0, 3, -6)), 0, 1e-4f);
        EXPECT_EQ(cam->transform().localRotation(), turned) << "the camera does not follow, nothing turns it";
    }
}

// The hider works through previousLines, and a teleport's segment is not in that list. Even with
// hideCurrentLine set it stays visible, and the cube goes on using it.
TEST_F(LevelMarkers, LineHideSparesASegmentNotLaidByATurn) {
    ground(-50, 100, -50, 50);
    makeCube();
    makeLevel();
    startRun();
    SceneObject* target = SceneObject::create("Exit");
    target->transform().setPosition({20, 0.5f, 10});
    marker<teleport>(2)->teleportLocation = &target->transform();
    frames(20);
    ASSERT_EQ(cube->previousLines.size(), 1u);
    engine::Ref<SceneObject> fromTeleport = cube->previousLine;
    ASSERT_TRUE(fromTeleport);
    ASSERT_NE(fromTeleport, cube->previousLines[0]);
    // Placed ahead of where the cube is now, after the teleport, since the exit lies away from the
    // original run.
    SceneObject* v = volume("Hide", cubePos() + Vector3(1.5f, 0, 0));
    v->setActive(false);
    v->addComponent<LineHider>()->hideCurrentLine = true;
    v->setActive(true);
    frames(15);
    EXPECT_FALSE(cube->previousLines[0]->activeSelf());
    EXPECT_TRUE(fromTeleport->activeSelf());
    EXPECT_EQ(cube->previousLine, fromTeleport);
}

TEST_F(LevelMarkers, APlainFinishLineKeepsTheHeadingAndTheCamera) {
    run();
    cam->camMove = true;
    frames(3);
    auto* f = marker<FinishLine>(2);  // no diagonal, camera kept, no delay
    auto* probe = f->sceneObject().addComponent<EntryProbe>();
    // Taken after three frames, when a segment is already growing. Without a diagonal turn the
    // finish line must keep using it and not begin another.
    const engine::Ref<SceneObject> growing = cube->previousLine;
    ASSERT_GE(framesUntil([&] { return !probe->times.empty(); }), 0);
    EXPECT_FALSE(cube->allowTurn);
    EXPECT_TRUE(cam->camMove);
    EXPECT_EQ(cube->previousLine, growing);
    expectHeading(*cubeObj, {1, 0, 0});
    // The completion is put off by a frame even with finishDelay at 0, so code reacting to the
    // entry still finds the level open.
    EXPECT_FALSE(gm->gameOver) << "even without a delay the run ends a frame later";
    frame();
    EXPECT_TRUE(gm->gameOver);
    EXPECT_EQ(gm->levelPercentage, 100);
    EXPECT_FALSE(cube->isAlive);
}

TEST_F(LevelMarkers, AMarkerWithoutItsComponentIsReportedAndSkipped) {
    // CS00, MS00 and TRN00 are absent because they work by name alone, as the tests above show
    // with plain volumes. The codes here need settings from a component and can do nothing without
    // it.
    const char* codes[] = {"CM00", "ANM00", "FOG00", "ACT00", "JMP00", "LNH00", "TLP00", "FLN00"};
    for (const char* code : codes) {
        SCOPED_TRACE(code);
        engine::Engine::instance().reset();
        cube = nullptr;
        run();
        volume(code, {2, 0.5f, 0});
        // Capturing starts once the scene is built, so only messages from the run count. Exactly
        // one error is expected, although the cube overlaps the volume for more than one frame.
        engine::LogCapture log;
        frames(20);
        int errors = 0;
        for (auto& l : log.lines()) errors += l.level == LogLevel::Error;
        EXPECT_EQ(errors, 1);
        // A volume lacking its component must not spoil the level: the cube lives, taps still turn
        // it and the run goes on.
        EXPECT_TRUE(cube->isAlive);
        EXPECT_TRUE(cube->allowTurn);
        EXPECT_FALSE(gm->gameOver);
    }
}
