/*
 * Checks how a transform moves and turns, alone and under a turned parent. Each case builds or
 * reuses a parent and child, writes local angles, and compares the world or local reading with
 * values worked out by hand or composed from single-axis quaternions. Angles are compared modulo a
 * full turn, and rotations as quaternions, so two spellings of one orientation count as equal.
 */
#include <cmath>

#include "engine/core/World.h"
#include "engine/math/MathTestUtil.h"
#include "support/EngineFixture.h"

using namespace engine;
using engine::test::near3;
using engine::test::sameRotation;

namespace {
class TransformTest : public EngineFixture {};

// Angles compared round the circle: 359.9999 and 0 are the same reading.
::testing::AssertionResult sameAngles(Vector3 a, Vector3 b) {
    // remainder brings each difference to between -180 and 180, so 359.9999 against 0 leaves
    // -0.0001 and passes.
    for (float d : {a.x - b.x, a.y - b.y, a.z - b.z})
        if (std::fabs(std::remainder(d, 360.0f)) > 1e-3f)
            return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                                 << b.x << ", " << b.y << ", " << b.z << ")";
    return ::testing::AssertionSuccess();
}
}  // namespace

TEST_F(TransformTest, TranslateMovesAlongTheObjectsOwnAxes) {
    struct Case {
        const char* name;
        Vector3 parentEuler, euler, scale, delta, moved;
    };
    // Positive yaw carries forward (+z) to +x, positive pitch carries it to -y, and positive roll
    // carries +x to +y. Two yaws of 90 add to 180, which turns forward into -z.
    const Case cases[] = {
        {"unturned", {}, {}, {1, 1, 1}, {0, 0, 1}, {0, 0, 1}},
        {"turned right", {}, {0, 90, 0}, {1, 1, 1}, {0, 0, 1}, {1, 0, 0}},
        {"pitched down", {}, {90, 0, 0}, {1, 1, 1}, {0, 0, 1}, {0, -1, 0}},
        {"rolled, moving right", {}, {0, 0, 90}, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}},
        {"turned by its parent", {0, 90, 0}, {}, {1, 1, 1}, {0, 0, 2}, {2, 0, 0}},
        {"turned twice", {0, 90, 0}, {0, 90, 0}, {1, 1, 1}, {0, 0, 1}, {0, 0, -1}},
        {"scale does not stretch the step", {}, {0, 90, 0}, {3, 3, 3}, {0, 0, 1}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* p = SceneObject::create("P");
        p->transform().setEulerAngles(c.parentEuler);
        SceneObject* o = SceneObject::create("O", &p->transform());
        o->transform().setLocalEulerAngles(c.euler);
        o->transform().setLocalScale(c.scale);
        o->transform().setPosition({5, 0, 5});
        o->transform().translate(c.delta);
        EXPECT_TRUE(near3(o->transform().position() - Vector3{5, 0, 5}, c.moved, 1e-4f));
        // Back to the same start, so the second move is measured without the first.
        o->transform().setPosition({5, 0, 5});
        o->transform().translateWorld(c.delta);
        EXPECT_TRUE(near3(o->transform().position() - Vector3{5, 0, 5}, c.delta, 1e-4f))
            << "world moves ignore the turn";
    }
}

TEST_F(TransformTest, EulerAnglesApplyRollThenPitchThenYawAndReadBackFrom0To360) {
    struct Case {
        Vector3 written, read;
    };
    // Pitches stay well inside 90 degrees either way, where an orientation has a single reading.
    // Straight up or down, yaw and roll could trade off and the read-back would be ambiguous.
    const Case cases[] = {
        {{30, 40, 50}, {30, 40, 50}}, {{-10, 0, 0}, {350, 0, 0}}, {{0, -90, 0}, {0, 270, 0}},
        {{0, 0, -45}, {0, 0, 315}},   {{0, 450, 0}, {0, 90, 0}},  {{-30, -60, -120}, {330, 300, 240}},
    };
    SceneObject* p = SceneObject::create("P");
    p->transform().setEulerAngles({0, 90, 0});
    SceneObject* o = SceneObject::create("O", &p->transform());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.written.x << ", " << c.written.y << ", " << c.written.z);
        o->transform().setLocalEulerAngles(c.written);
        // The rightmost factor acts first: roll, then pitch, then yaw.
        Quaternion composed = Quaternion::euler(0, c.written.y, 0) * Quaternion::euler(c.written.x, 0, 0) *
                              Quaternion::euler(0, 0, c.written.z);
        EXPECT_TRUE(sameRotation(o->transform().localRotation(), composed));
        Vector3 local = o->transform().localEulerAngles();
        EXPECT_TRUE(sameAngles(local, c.read));
        // sameAngles would also accept -10 for 350 or 360 for 0, so the range needs its own check.
        for (float a : {local.x, local.y, local.z}) {
            EXPECT_GE(a, 0.0f);
            EXPECT_LT(a, 360.0f);
        }
        Vector3 world = o->transform().eulerAngles();
        // The sum may pass a full turn: a local yaw of 270 expects 360 here, which sameAngles
        // matches with 0.
        EXPECT_TRUE(sameAngles(world, c.read + Vector3{0, 90, 0})) << "the parent's yaw adds on";
    }
}
