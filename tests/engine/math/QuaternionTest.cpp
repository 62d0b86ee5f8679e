/*
 * Checks rotations in degrees: Euler conversion both ways, composition, interpolation, stepping
 * and look directions. Results are mostly compared by what they do to a vector (near3) or as whole
 * rotations (sameRotation), because q and -q turn a vector alike and a plain component comparison
 * would tell them apart. Each test builds its own values, so the order they run in does not
 * matter.
 */
#include <gtest/gtest.h>

#include "engine/math/Quaternion.h"
#include "tests/engine/math/MathTestUtil.h"

namespace engine {
namespace {

using test::near3;
using test::sameRotation;

TEST(QuaternionTest, EulerConventions) {
    EXPECT_TRUE(near3(Quaternion::euler(0, 90, 0) * Vector3::forward(), Vector3::right()));
    EXPECT_TRUE(near3(Quaternion::euler(90, 0, 0) * Vector3::forward(), Vector3::down()));
    EXPECT_TRUE(near3(Quaternion::euler(0, 0, 90) * Vector3::right(), Vector3::up()));
    // Order: roll, then pitch, then yaw.
    Quaternion q = Quaternion::euler(30, 40, 50);
    // The rightmost factor acts on a vector first, so roll stands last in the product.
    Quaternion composed =
        Quaternion::euler(0, 40, 0) * Quaternion::euler(30, 0, 0) * Quaternion::euler(0, 0, 50);
    EXPECT_TRUE(sameRotation(q, composed));
    EXPECT_TRUE(sameRotation(Quaternion::euler(0, 90, 0), Quaternion::angleAxis(90, Vector3::up())));
}

TEST(QuaternionTest, EulerAnglesReadBackIn0To360) {
    struct Case {
        Vector3 in, out;
    };
    // Every input pitch lies strictly between -90 and 90, so the same triple comes back and only
    // whole turns are added or removed: -170 reads as 190, 400 as 40.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{0, -90, 0}, {0, 270, 0}},
        {{0, 90, 0}, {0, 90, 0}},
        {{-30, 0, 0}, {330, 0, 0}},
        {{0, 0, -45}, {0, 0, 315}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-80, 190, -170}, {280, 190, 190}},
        {{45, 400, 0}, {45, 40, 0}},
        {{89, 10, 20}, {89, 10, 20}},
        {{0, 180, 0}, {0, 180, 0}},
    };
    for (const Case& c : cases) {
        Vector3 e = Quaternion::euler(c.in).eulerAngles();
        EXPECT_TRUE(near3(e, c.out, 2e-3f)) << c.in.x << " " << c.in.y << " " << c.in.z;
        // The range is half open: 360 itself fails, though it is the same angle as 0.
        for (float v : {e.x, e.y, e.z}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LT(v, 360.0f);
        }
    }
}

// At pitch 90 or -90, yaw and roll turn about the same axis and many triples describe one
// rotation. The test therefore compares rotations and not angles, and 89.99 probes just beside
// that point.
TEST(QuaternionTest, EulerRoundTripIncludingGimbalLock) {
    for (float p : {-90.0f, -89.99f, -45.0f, 0.0f, 60.0f, 89.99f, 90.0f})
        for (float y : {-170.0f, 0.0f, 33.0f, 200.0f})
            for (float r : {-120.0f, 0.0f, 75.0f}) {
                Quaternion q = Quaternion::euler(p, y, r);
                EXPECT_TRUE(sameRotation(Quaternion::euler(q.eulerAngles()), q, 1e-5f))
                    << p << " " << y << " " << r;
            }
}

TEST(QuaternionTest, ComposeInverseAngle) {
    Quaternion a = Quaternion::euler(10, 70, -20), b = Quaternion::angleAxis(35, {1, 2, 3});
    Vector3 v(0.3f, -1.2f, 2.0f);
    EXPECT_TRUE(near3((a * b) * v, a * (b * v)));
    EXPECT_TRUE(near3(a.inverse() * (a * v), v));
    EXPECT_NEAR(Quaternion::angle(Quaternion::identity(), b), 35, 1e-3f);
    // The cosine of half this angle differs from 1 by about 4e-9, which a float rounds away, so an
    // angle taken from the arc cosine alone would read 0 and fail.
    EXPECT_NEAR(Quaternion::angle(a, a * Quaternion::angleAxis(0.01f, Vector3::up())), 0.01f, 1e-4f);
}

TEST(QuaternionTest, SlerpClampsAndTakesShortPath) {
    Quaternion a = Quaternion::identity(), b = Quaternion::euler(0, 90, 0);
    EXPECT_TRUE(sameRotation(Quaternion::slerp(a, b, 0.5f), Quaternion::euler(0, 45, 0)));
    EXPECT_TRUE(sameRotation(Quaternion::slerp(a, b, 2), b));
    EXPECT_TRUE(sameRotation(Quaternion::slerp(a, b, -1), a));
    EXPECT_TRUE(sameRotation(Quaternion::slerpUnclamped(a, b, 2), Quaternion::euler(0, 180, 0)));
    Quaternion negB(-b.x, -b.y, -b.z, -b.w);  // same rotation, opposite hemisphere
    // Without a sign flip the blend would go the long way round and stop at yaw -135.
    EXPECT_TRUE(sameRotation(Quaternion::slerp(a, negB, 0.5f), Quaternion::euler(0, 45, 0)));
}

TEST(QuaternionTest, RotateTowards) {
    Quaternion from = Quaternion::identity(), to = Quaternion::euler(0, 90, 0);
    EXPECT_TRUE(sameRotation(Quaternion::rotateTowards(from, to, 30), Quaternion::euler(0, 30, 0)));
    EXPECT_TRUE(sameRotation(Quaternion::rotateTowards(from, to, 500), to));
}

TEST(QuaternionTest, LookRotation) {
    EXPECT_EQ(Quaternion::lookRotation(Vector3::zero()), Quaternion::identity());
    EXPECT_TRUE(sameRotation(Quaternion::lookRotation(Vector3::forward()), Quaternion::identity()));
    EXPECT_TRUE(sameRotation(Quaternion::lookRotation(Vector3::right()), Quaternion::euler(0, 90, 0)));
    Vector3 f = Vector3(1, -2, 3).normalized();
    Quaternion q = Quaternion::lookRotation(f, Vector3::up());
    EXPECT_TRUE(near3(q * Vector3::forward(), f));
    EXPECT_NEAR(Vector3::dot(q * Vector3::right(), Vector3::up()), 0, 1e-5f);  // no roll
    // A flipped view also has a level right axis; this rules it out.
    EXPECT_GT((q * Vector3::up()).y, 0);
    // The view runs along the world's vertical axis here, so only the direction is checked, not
    // the roll.
    EXPECT_TRUE(near3(Quaternion::lookRotation(Vector3::down()) * Vector3::forward(), Vector3::down()));
}

}  // namespace
}  // namespace engine
