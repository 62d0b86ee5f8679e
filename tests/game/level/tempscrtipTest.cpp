/*
 * Checks a component that reads its object's name as a number, waits that many frames, then slips
 * a pivot object between the piece and its parent. The fixture hangs a turned and stretched piece
 * under a track so that errors in parent, rotation or scale handling show in the pivot's position.
 * A name that is not a number logs an error instead.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/math/Quaternion.h"
#include "game/level/tempscrtip.h"
#include "support/EngineFixture.h"

using engine::SceneObject;
using engine::Vector3;

namespace {

class tempscrtipTest : public EngineFixture {
protected:
    SceneObject* piece(const char* name) {
        track = SceneObject::create("Track");
        track->transform().setPosition({10, 0, 0});
        SceneObject* p = SceneObject::create(name, &track->transform());
        p->transform().setLocalPosition({0, 1, 4});
        // The turn makes the piece's forward run along +X, so its rear face lies towards -X and
        // not along the track's own Z axis.
        p->transform().setLocalRotation(engine::Quaternion::euler(0, 90, 0));
        p->transform().setLocalScale({1, 1, 2});
        p->addComponent<tempscrtip>();
        return p;
    }
    SceneObject* track = nullptr;
};

TEST_F(tempscrtipTest, InsertsThePivotDuringTheThirteenthFrameForTwelve) {
    SceneObject* p = piece("12");
    const Vector3 before = p->transform().position();
    // For the name "12" frames 0 to 11 pass without a change, and the next frame does the work.
    frames(12);
    EXPECT_EQ(p->transform().parent(), &track->transform()) << "frames 0 to 11 leave it alone";
    frame();
    engine::Transform* pivot = p->transform().parent();
    ASSERT_NE(pivot, &track->transform());
    EXPECT_EQ(pivot->sceneObject().name(), "PathAnim12");
    EXPECT_EQ(pivot->parent(), &track->transform());
    // The pivot sits on the rear face of the piece and the piece has not moved.
    const Vector3 at = p->transform().position();
    EXPECT_NEAR(at.x, before.x, 1e-4f);
    EXPECT_NEAR(at.y, before.y, 1e-4f);
    EXPECT_NEAR(at.z, before.z, 1e-4f);
    // The piece is at (10, 1, 4) with a depth of 2, so the pivot belongs one unit behind it, at
    // (9, 1, 4).
    const Vector3 expectedPivot = before - p->transform().forward() * (0.5f * 2);  // rear face, scaled depth
    const Vector3 pv = pivot->position();
    EXPECT_NEAR(pv.x, expectedPivot.x, 1e-4f);
    EXPECT_NEAR(pv.y, expectedPivot.y, 1e-4f);
    EXPECT_NEAR(pv.z, expectedPivot.z, 1e-4f);
    EXPECT_NEAR(pivot->localScale().x, 1, 1e-5f);
    frames(20);
    EXPECT_EQ(p->transform().parent(), pivot) << "acts once";
}

TEST_F(tempscrtipTest, ANameThatIsNotANumberLogsAndInsertsNothing) {
    // Made before the piece so that an error logged at any point of its life is caught.
    engine::LogCapture log;
    SceneObject* p = piece("Piece 3");
    frames(5);
    EXPECT_EQ(p->transform().parent(), &track->transform());
    int errors = 0;
    for (const auto& l : log.lines())
        if (l.level == engine::LogLevel::Error) ++errors;
    // One error after five frames: the failure is reported once and not repeated per frame.
    EXPECT_EQ(errors, 1);
}

}  // namespace
