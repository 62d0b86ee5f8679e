/*
 * Drives the camPos component frame by frame in a world built in code and checks where the camera
 * ends up, how it is smoothed and when its animator runs. makeCamera places a player and a camera
 * and activates the camera; a test then moves the player or sets fields on the component, steps
 * frames and reads the camera's transform back. Tests that loop over a table reset the engine
 * before each case, so the object pointers from the previous case are stale until makeCamera
 * assigns them again. The last test calls a static name-matching function and needs no world.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "game/camera/camPos.h"
#include "support/EngineFixture.h"

using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;

namespace {

class FollowCamera : public EngineFixture {
protected:
    // The camera is built inactive so its fields are in place before its creation hook runs,
    // as a scene load does.
    camPos* makeCamera(Vector3 cameraAt, Vector3 playerAt, camPos::CamMovementType mode,
                       engine::Animator** animOut = nullptr) {
        player = SceneObject::create("Cube");
        player->transform().setPosition(playerAt);
        camera = SceneObject::create("Main Camera");
        camera->setActive(false);
        camera->transform().setPosition(cameraAt);
        // The animator goes on before the camera is activated, because camPos looks for it at
        // creation: the animation tests expect cam->anim to be set and the animator disabled
        // before a frame has run.
        if (animOut) *animOut = camera->addComponent<engine::Animator>();
        auto* cam = camera->addComponent<camPos>();
        cam->movementType = mode;
        cam->player = player;
        // Activation runs the creation hook, which takes the follow offset from the two positions.
        // The positions, the mode and the player must all be set above this line.
        camera->setActive(true);
        return cam;
    }

    // Builds a one-second clip that holds local x at a constant, so the camera's x shows which
    // clip posed it, whatever the time within the clip.
    static std::shared_ptr<engine::AnimationClip> clip(const std::string& name, float x) {
        auto c = std::make_shared<engine::AnimationClip>();
        c->name = name;
        c->length = 1;
        c->curves.push_back(
            {engine::AnimatedProperty::LocalPositionX, engine::AnimationCurve::constant(0, 1, x)});
        return c;
    }

    // Pointers into the current world, not owned here. Each makeCamera call replaces both.
    SceneObject* player = nullptr;
    SceneObject* camera = nullptr;
};

}  // namespace

// The offset is the camera position minus the player position: (1, 6, -9) - (1, 1, 1) = (0, 5,
// -10). No frame is run, so these values can come from creation alone.
TEST_F(FollowCamera, OffsetAndBaseSmoothingAreTakenAtCreation) {
    camPos* cam = makeCamera({1, 6, -9}, {1, 1, 1}, camPos::CamMovementType::CubeFollow);
    EXPECT_EQ(cam->cameraOffset, Vector3(0, 5, -10));
    EXPECT_EQ(cam->baseCamSmooth, 0.5f);
    EXPECT_EQ(cam->playerTransform.get(), &player->transform());
    EXPECT_EQ(cam->myTransform.get(), &camera->transform());
}

TEST_F(FollowCamera, SmoothingFollowsTheFrameRate) {
    struct Case {
        const char* label;
        double dt;
        float timeScale;
        float smooth;
        float interpolation;
    };
    // In the rows that are not paused, the interpolation equals Smooth plus (60 - game fps) /
    // 1200. At 30 fps that is 0.75 + 30 / 1200 = 0.775, and at 120 fps it is 0.5 - 60 / 1200 =
    // 0.45. The half speed row has the same 120 fps correction on a Smooth of 1: 1 - 0.05 = 0.95.
    const Case cases[] = {
        {"60 fps", 1.0 / 60, 1, 0.5f, 0.5f},
        {"30 fps", 1.0 / 30, 1, 0.75f, 0.775f},
        {"120 fps", 1.0 / 120, 1, 0.5f, 0.45f},
        {"15 fps", 1.0 / 15, 1, 1.0f, 1.0375f},
        // 60 frames of wall time at half speed read as 120 fps of game time.
        {"half speed", 1.0 / 60, 0.5f, 1.0f, 0.95f},
        // Paused: the base comes back instead of infinity and nothing eases.
        {"paused", 1.0 / 60, 0, 0.5f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        engine::Engine::instance().reset();
        camPos* cam = makeCamera({0, 5, -10}, {0, 0, 0}, camPos::CamMovementType::CubeFollow);
        engine::Time::setTimeScale(c.timeScale);
        // One frame is enough, since both values are worked out from that frame's time step, and
        // camMove need not be set for it.
        frame(c.dt);
        EXPECT_NEAR(cam->Smooth, c.smooth, 1e-4f);
        EXPECT_NEAR(cam->targetInterpolation, c.interpolation, 1e-4f);
        EXPECT_EQ(cam->baseCamSmooth, 0.5f) << "the base never changes";
    }
}

TEST_F(FollowCamera, SmoothIsRecomputedEveryFollowFrameEvenWhileIdle) {
    // A teleport marker writes 0.2 into Smooth; only the base counts for the following.
    struct Case {
        camPos::CamMovementType mode;
        float after;
    };
    const Case cases[] = {{camPos::CamMovementType::CubeFollow, 0.5f},
                          {camPos::CamMovementType::Animation, 0.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        engine::Engine::instance().reset();
        camPos* cam = makeCamera({0, 5, -10}, {0, 0, 0}, c.mode);
        // Runs a frame before the write, so the next frame is an ordinary one and not the
        // component's first.
        frame();
        cam->Smooth = 0.2f;
        frame();
        // Follow mode overwrites the 0.2 with the base of 0.5, while animation mode leaves the
        // written value in place.
        EXPECT_FLOAT_EQ(cam->Smooth, c.after);
        EXPECT_FALSE(cam->camMove);
    }
}

TEST_F(FollowCamera, StandsStillUntilCamMoveIsSet) {
    camPos* cam = makeCamera({0, 5, -10}, {0, 0, 0}, camPos::CamMovementType::CubeFollow);
    // The player walks 30 * 0.5 = 15 units along z, which would put the follow target at z = 5,
    // yet the camera must not move at all until the flag is set.
    for (int i = 0; i < 30; ++i) {
        player->transform().translate({0, 0, 0.5f});
        frame();
    }
    EXPECT_EQ(camera->transform().position(), Vector3(0, 5, -10));
    cam->camMove = true;
    frame();
    EXPECT_GT(camera->transform().position().z, -10.0f);
}

// The camera's position turns about the world origin while its length changes evenly. From (0, 5,
// -10), length 11.18, to (20, 5, 20), length 28.72, the first step must have length 19.95. A
// straight-line blend would land on (10, 5, 5) with length 12.25, so this test tells the two
// apart.
TEST_F(FollowCamera, At60FpsCoversHalfTheAngleAndLengthEachFrame) {
    camPos* cam = makeCamera({0, 5, -10}, {0, 0, 0}, camPos::CamMovementType::CubeFollow);
    cam->camMove = true;
    player->transform().setPosition({20, 0, 30});
    const Vector3 from = camera->transform().position();
    const Vector3 target = Vector3(20, 0, 30) + cam->cameraOffset;
    frame();
    const Vector3 now = camera->transform().position();
    EXPECT_NEAR(now.magnitude(), (from.magnitude() + target.magnitude()) / 2, 1e-3f);
    EXPECT_NEAR(Vector3::angle(from, now), Vector3::angle(from, target) / 2, 0.05f);
    EXPECT_NEAR(Vector3::angle(now, target), Vector3::angle(from, target) / 2, 0.05f);
}

// camMove is set and the target is far away, so the camera stays put just because a paused frame
// gives an interpolation of 0.
TEST_F(FollowCamera, PausedCameraHolds) {
    camPos* cam = makeCamera({0, 5, -10}, {0, 0, 0}, camPos::CamMovementType::CubeFollow);
    cam->camMove = true;
    player->transform().setPosition({20, 0, 30});
    engine::Time::setTimeScale(0);
    frames(10);
    EXPECT_EQ(camera->transform().position(), Vector3(0, 5, -10));
}

TEST_F(FollowCamera, LookFlagsPickTheAxesThatTrackTheLine) {
    struct Case {
        const char* label;
        bool x, y;
        float pitch, yaw;
    };
    // Camera 5 up and 10 back of a line that lies 10 to its right: looking at it takes a pitch
    // of atan(5 / sqrt(200)) = 19.47 degrees down and a yaw of 45 degrees.
    const Case cases[] = {
        {"pitch only", true, false, 19.47f, 0},
        {"yaw only", false, true, 0, 45},
        {"both", true, true, 19.47f, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        engine::Engine::instance().reset();
        camPos* cam = makeCamera({0, 5, -10}, {10, 0, 0}, camPos::CamMovementType::CubeFollow);
        cam->camMove = true;
        cam->AllowLookRotation(c.x, c.y);
        EXPECT_TRUE(cam->updateRotation);
        // The rotation eases towards the line, so many frames are run to let it settle. The player
        // stands still, which keeps the camera at its starting offset and the expected angles
        // fixed.
        frames(200);
        Vector3 e = camera->transform().eulerAngles();
        // Euler angles can come back just below 360. deltaAngle turns 359.9 into -0.1, which keeps
        // a near-zero angle within the tolerance.
        EXPECT_NEAR(engine::Mathf::deltaAngle(0, e.x), c.pitch, 0.5f);
        EXPECT_NEAR(engine::Mathf::deltaAngle(0, e.y), c.yaw, 0.5f);
        EXPECT_NEAR(engine::Mathf::deltaAngle(0, e.z), 0, 0.5f);
    }
}

// Following still runs here because camMove is set. The rotation is compared exactly, so even a
// tiny turn per frame would fail.
TEST_F(FollowCamera, NoLookFlagsLeaveTheRotationAlone) {
    camPos* cam = makeCamera({0, 5, -10}, {10, 0, 0}, camPos::CamMovementType::CubeFollow);
    cam->camMove = true;
    cam->AllowLookRotation(false, false);
    EXPECT_FALSE(cam->updateRotation);
    frames(30);
    EXPECT_EQ(camera->transform().rotation(), Quaternion::identity());
}

TEST_F(FollowCamera, CheckpointSnapsToTheOldOffsetThenEasesToTheNewOne) {
    camPos* cam = makeCamera({0, 5, -10}, {0, 0, 0}, camPos::CamMovementType::CubeFollow);
    player->transform().setPosition({40, 0, 40});
    const Quaternion turned = Quaternion::euler(20, 90, 0);
    cam->SetupCameraCheckpoint(2, {-8, 4, 0}, turned);
    // The snap uses the offset from creation, (40, 0, 40) + (0, 5, -10) = (40, 5, 30), even though
    // cameraOffset already holds the new value once the call returns.
    EXPECT_EQ(camera->transform().position(), Vector3(40, 5, 30));
    EXPECT_NEAR(Quaternion::angle(camera->transform().rotation(), turned), 0, 0.01f);
    EXPECT_EQ(cam->cameraOffset, Vector3(-8, 4, 0));
    cam->camMove = true;
    // The target is now (40, 0, 40) + (-8, 4, 0) = (32, 4, 40), about 13 units away. Covering half
    // the way each frame leaves far less than the tolerance after 60 frames.
    frames(60);
    EXPECT_NEAR(Vector3::distance(camera->transform().position(), {32, 4, 40}), 0, 1e-3f);
}

TEST_F(FollowCamera, AnimationModePlaysOnlyWhileCamMoveIsSet) {
    engine::Animator* anim = nullptr;
    camPos* cam = makeCamera({0, 5, -10}, {0, 0, 0}, camPos::CamMovementType::Animation, &anim);
    anim->states = {{"Checkpoint0", clip("Checkpoint0", 3), {}}, {"Checkpoint1", clip("Checkpoint1", 7), {}}};
    EXPECT_EQ(cam->anim.get(), anim);
    EXPECT_FALSE(anim->enabled()) << "disabled at creation";

    // The capture starts before the idle frames, so one running count covers the idle, playing and
    // stopped phases: 0, then 5, then 10.
    engine::LogCapture log;
    frames(3);
    EXPECT_FALSE(anim->enabled());
    EXPECT_EQ(log.count(engine::LogLevel::Info, "Playing cam anim"), 0);

    cam->camMove = true;
    frames(5);
    EXPECT_TRUE(anim->enabled());
    EXPECT_EQ(anim->currentStateName(), "Checkpoint0");
    EXPECT_EQ(log.count(engine::LogLevel::Info, "Playing cam anim"), 5) << "every frame it plays";
    const float t = anim->stateTime();
    frames(5);
    // The play request is repeated each frame, so asking for the state that is already current
    // must not restart it, or the state time would stay near zero.
    EXPECT_GT(anim->stateTime(), t) << "asking again keeps it running";

    cam->camMove = false;
    frames(3);
    EXPECT_FALSE(anim->enabled());
    EXPECT_EQ(log.count(engine::LogLevel::Info, "Playing cam anim"), 10) << "quiet once stopped";
}

TEST_F(FollowCamera, AnimationModeSkipsThePlayRequestWhileAnimIsPlaying) {
    engine::Animator* anim = nullptr;
    camPos* cam = makeCamera({0, 5, -10}, {0, 0, 0}, camPos::CamMovementType::Animation, &anim);
    // Intro comes first and is therefore the default state. Had the component requested its own
    // state, the animator would have moved to Checkpoint0.
    anim->states = {{"Intro", clip("Intro", 1), {}}, {"Checkpoint0", clip("Checkpoint0", 3), {}}};
    cam->isAnimPlaying = true;
    cam->camMove = true;
    frames(3);
    EXPECT_TRUE(anim->enabled());
    EXPECT_EQ(anim->currentStateName(), "Intro") << "left in its default state";
}

TEST_F(FollowCamera, AnimationCheckpointPosesItsOwnClipsAndWaits) {
    engine::Animator* anim = nullptr;
    camPos* cam = makeCamera({0, 5, -10}, {0, 0, 0}, camPos::CamMovementType::Animation, &anim);
    // Checkpoint10 comes after Checkpoint1, so a plain prefix match that applied each hit in turn
    // would leave x at 70 instead of 7.
    anim->states = {{"Checkpoint1", clip("Checkpoint1", 7), {}},
                    {"Checkpoint10", clip("Checkpoint10", 70), {}},
                    {"Checkpoint2", clip("Checkpoint2", 20), {}}};
    cam->stateToPlay = "Checkpoint2";
    cam->camMove = true;
    // This frame gets the animator running with camMove set, so the checks below prove that the
    // checkpoint call itself stops both.
    frame();
    engine::LogCapture log;
    cam->SetupCameraCheckpoint(1, {}, Quaternion::identity());
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "Setting checkpoint for: Checkpoint1"));
    EXPECT_EQ(camera->transform().position().x, 7) << "Checkpoint10 belongs to checkpoint 10, not 1";
    EXPECT_EQ(cam->stateToPlay, "Checkpoint1");
    EXPECT_FALSE(cam->camMove);
    EXPECT_FALSE(anim->enabled());
}

// A name matches when it contains "Checkpoint" and the index, with the same case, and no further
// digit follows. Other text before or after is fine, as in CamCheckpoint1_In. The search must go
// on after a failed hit: in Checkpoint11Checkpoint1 the first hit for index 1 is followed by
// another 1, and only the second one counts.
TEST(FollowCameraClips, CheckpointNumberMustEndTheMatch) {
    struct Case {
        const char* clip;
        int index;
        bool belongs;
    };
    const Case cases[] = {
        {"Checkpoint1", 1, true},   {"CamCheckpoint1_In", 1, true},       {"Checkpoint10", 1, false},
        {"Checkpoint19", 1, false}, {"Checkpoint10", 10, true},           {"Checkpoint2", 1, false},
        {"checkpoint1", 1, false},  {"Checkpoint11Checkpoint1", 1, true}, {"", 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(camPos::clipBelongsToCheckpoint(c.clip, c.index), c.belongs) << c.clip << " / " << c.index;
}
