/*
 * Checks a component that moves, turns or scales a transform to a target over a set time. The
 * tests fill in an inactive object, run one frame so that start picks its defaults, call
 * PlayAnimation and step past the end before comparing. They cover the axis flags, which hold an
 * axis at its starting value, the completion events, and a target on another object. The last test
 * runs a cube into a marker to show that touching it plays the animation.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "game/level/LineFixture.h"
#include "game/level/ObjectAnimator.h"

using engine::SceneObject;
using engine::Vector3;

namespace {

class ObjectAnimatorTest : public LineFixture {
protected:
    // An animator on its own object, filled in before its hooks run, as a scene load does.
    ObjectAnimator* animator(bool withCollider = true) {
        SceneObject* o = SceneObject::create("Anim");
        o->setActive(false);
        // Optional, because a play switches the collider off and an animator without one can be
        // played again and again.
        if (withCollider) o->addComponent<engine::BoxCollider>()->setIsTrigger(true);
        auto* a = o->addComponent<ObjectAnimator>();
        // Half a second is 30 frames at 60 a second, so the 60 frame waits below run twice the
        // needed length.
        a->animTime = 0.5f;
        o->setActive(true);
        return a;
    }
    static void expectVec(Vector3 got, Vector3 want) {
        // Compared with a tolerance, since interpolation and angle conversion leave small rounding
        // errors.
        EXPECT_NEAR(got.x, want.x, 1e-4f);
        EXPECT_NEAR(got.y, want.y, 1e-4f);
        EXPECT_NEAR(got.z, want.z, 1e-4f);
    }
};

TEST_F(ObjectAnimatorTest, NamesItselfAndDefaultsToItsOwnTransformAndCollider) {
    ObjectAnimator* a = animator();
    frame();
    EXPECT_EQ(a->sceneObject().name(), "ANM00");
    EXPECT_EQ(a->animatedObject.get(), &a->transform());
    EXPECT_EQ(a->collider.get(), a->sceneObject().getComponent<engine::BoxCollider>());
}

TEST_F(ObjectAnimatorTest, SetAxisFlagsKeepTheirAxis) {
    // A true x, y or z keeps that axis at its value in from, and a false one lets it reach target.
    // The scale field picks which property the row drives.
    struct Case {
        const char* what;
        bool x, y, z;
        Vector3 from, target, want;
        bool scale;
    };
    // In the first row Y is kept, so from (0, 2, 0) and target (5, 5, 5) the result is (5, 2, 5).
    const Case cases[] = {
        {"position, Y kept", false, true, false, {0, 2, 0}, {5, 5, 5}, {5, 2, 5}, false},
        {"position, none kept", false, false, false, {0, 2, 0}, {5, 5, 5}, {5, 5, 5}, false},
        {"position, X and Z kept", true, false, true, {1, 2, 3}, {5, 5, 5}, {1, 5, 3}, false},
        {"scale, Z kept", false, false, true, {1, 1, 1}, {2, 2, 2}, {2, 2, 1}, true},
        {"scale, X and Y kept", true, true, false, {1, 1, 1}, {2, 3, 4}, {1, 1, 4}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new animator per row, so no flag or target is carried over from the row before.
        ObjectAnimator* a = animator();
        a->X = c.x;
        a->Y = c.y;
        a->Z = c.z;
        if (c.scale) {
            a->changeScale = true;
            a->targetScale = c.target;
            a->transform().setLocalScale(c.from);
        } else {
            a->changePosition = true;
            a->targetPosition = c.target;
            a->transform().setLocalPosition(c.from);
        }
        // The start value is set before this frame and the play comes after it, so start has
        // already filled in the default transform.
        frame();
        a->PlayAnimation();
        frames(60);
        expectVec(c.scale ? a->transform().localScale() : a->transform().localPosition(), c.want);
    }
}

TEST_F(ObjectAnimatorTest, RotationKeepsFlaggedEulerAngles) {
    ObjectAnimator* a = animator();
    a->changeRotation = true;
    a->targetRotation = {30, 90, 0};
    // X is held at its starting 10 and ignores the target's 30, while Y is free to turn to 90.
    a->X = true;
    a->transform().setLocalEulerAngles({10, 0, 0});
    frame();
    a->PlayAnimation();
    frames(60);
    expectVec(a->transform().localEulerAngles(), {10, 90, 0});
}

TEST_F(ObjectAnimatorTest, ScaleCompletionFiresOnceAfterTheLastWriteAndTheOthersNever) {
    ObjectAnimator* a = animator();
    // All three changes run together, so a position or rotation event would have had its chance to
    // fire by the time scale completes.
    a->changePosition = true;
    a->changeRotation = true;
    a->changeScale = true;
    a->targetPosition = {0, 3, 0};
    a->targetScale = {2, 2, 2};
    int scaleDone = 0, posDone = 0, rotDone = 0;
    a->onScaleComplete.addListener([&] { ++scaleDone; });
    a->onPosComplete.addListener([&] { ++posDone; });
    a->onRotComplete.addListener([&] { ++rotDone; });
    frame();
    a->PlayAnimation();
    int framesToComplete = 0;
    // Stops at the first completion and remembers its frame. The cap of 120 keeps a missing event
    // from looping forever.
    for (int i = 1; i <= 120 && scaleDone == 0; ++i) {
        frame();
        framesToComplete = i;
    }
    EXPECT_EQ(scaleDone, 1);
    // 0.5 s at 60 fps: the last scale write is at T >= I, completion comes one frame later.
    EXPECT_GE(framesToComplete, 29);
    EXPECT_LE(framesToComplete, 31);
    // Another second of frames shows that the event does not fire again.
    frames(60);
    EXPECT_EQ(scaleDone, 1);
    EXPECT_EQ(posDone, 0);
    EXPECT_EQ(rotDone, 0);
    expectVec(a->transform().localScale(), {2, 2, 2});
    expectVec(a->transform().localPosition(), {0, 3, 0});
}

TEST_F(ObjectAnimatorTest, AnimatesAnotherObjectWhenSet) {
    SceneObject* door = SceneObject::create("Door");
    ObjectAnimator* a = animator();
    a->animatedObject = &door->transform();
    a->changePosition = true;
    a->targetPosition = {0, 4, 0};
    frame();
    EXPECT_EQ(a->animatedObject.get(), &door->transform()) << "a set target is kept";
    a->PlayAnimation();
    frames(60);
    expectVec(door->transform().localPosition(), {0, 4, 0});
    // The animator's own object must stay put when it drives another one.
    expectVec(a->transform().localPosition(), {0, 0, 0});
}

// Through the line: the ANM00 marker dispatch reaches the animator; its collider goes off on the
// first play, so a second pass does nothing, while one without a collider plays on every pass.
TEST_F(ObjectAnimatorTest, TheLineDispatchPlaysItOnceUnlessItHasNoCollider) {
    ground(-50, 100, -50, 50);
    makeCube();
    makeLevel();
    // The name given here is replaced by ANM00 in start, and that is the name the cube's dispatch
    // goes by.
    SceneObject* v = volume("Marker", {2, 0.5f, 0});
    v->setActive(false);
    auto* a = v->addComponent<ObjectAnimator>();
    a->changePosition = true;
    a->targetPosition = {2, 3, 0};
    a->animTime = 0.1f;
    v->setActive(true);
    startRun();
    // At 10 units a second the cube's centre gets to x = 2 in about 12 frames, and the 0.1 second
    // play takes about 6 more, so 30 leave room for both.
    frames(30);
    EXPECT_EQ(v->name(), "ANM00");
    EXPECT_FALSE(v->getComponent<engine::BoxCollider>()->enabled());
    expectVec(v->transform().position(), {2, 3, 0});

    // No collider: a direct play twice moves it twice.
    ObjectAnimator* loose = animator(false);
    loose->changePosition = true;
    loose->targetPosition = {0, 1, 0};
    loose->animTime = 0.1f;
    frame();
    EXPECT_FALSE(loose->collider);
    loose->PlayAnimation();
    frames(20);
    // Put back to the origin first; otherwise the object would already be at its target and the
    // second play would prove nothing.
    loose->transform().setLocalPosition({0, 0, 0});
    loose->PlayAnimation();
    frames(20);
    expectVec(loose->transform().localPosition(), {0, 1, 0});
}

}  // namespace
