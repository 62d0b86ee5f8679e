/*
 * Drives the camera in one of two modes chosen by movementType. In follow mode each update first
 * works out an easing factor, then moves the camera towards the player plus cameraOffset and
 * optionally turns it; the factor is shared through targetInterpolation, so that order matters. In
 * animation mode the update only switches the animator and requests stateToPlay. awake() captures
 * the starting offset and smoothing that the later frames build on, and SetupCameraCheckpoint
 * re-poses the camera for a checkpoint in either mode.
 */
#include "game/camera/camPos.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <memory>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/log/Log.h"

TONVIA_COMPONENT(camPos);

void camPos::describe(engine::TypeBuilder<camPos>& t) {
    t.field("movementType", &camPos::movementType)
        .field("player", &camPos::player)
        .field("cameraOffset", &camPos::cameraOffset)
        .field("camMove", &camPos::camMove)
        .field("Smooth", &camPos::Smooth)
        .field("updateRotation", &camPos::updateRotation)
        .field("lookAtX", &camPos::lookAtX)
        .field("lookAtY", &camPos::lookAtY)
        .field("myTransform", &camPos::myTransform)
        .field("playerTransform", &camPos::playerTransform)
        .field("baseCamSmooth", &camPos::baseCamSmooth)
        .field("targetInterpolation", &camPos::targetInterpolation)
        .field("anim", &camPos::anim)
        .field("isAnimPlaying", &camPos::isAnimPlaying)
        .field("stateToPlay", &camPos::stateToPlay)
        .field("skinObjects", &camPos::skinObjects)
        .field("gameManagerObj", &camPos::gameManagerObj)
        .op("AllowLookRotation", &camPos::AllowLookRotation)
        .op("SetupCameraCheckpoint", &camPos::SetupCameraCheckpoint);
}

void camPos::awake() {
    if (movementType == CamMovementType::Animation) {
        anim = sceneObject().getComponent<engine::Animator>();
        if (anim) anim->setEnabled(false);
    }
    // The offset comes from where the scene places the two objects: a camera at (0, 10, -8) and a
    // player at (0, 0, 2) give (0, 10, -10). This replaces any stored cameraOffset.
    if (player) {
        cameraOffset = transform().position() - player->transform().position();
        playerTransform = &player->transform();
    } else {
        engine::Log::error("camPos: no player to follow");
    }
    myTransform = &transform();
    // Smooth is overwritten on follow frames, so the scene's value is kept here. Scaling Smooth
    // itself would compound the factor frame after frame.
    baseCamSmooth = Smooth;
}

void camPos::update() {
    if (movementType == CamMovementType::Animation) {
        animate();
        return;
    }
    updateSmoothing();
    if (camMove) follow();
}

// Low frame rates get a larger factor because fewer steps are taken. With a base of 0.5 and time
// scale 1, 30 fps gives 0.75 plus 0.025, so 0.775; 60 fps gives 0.5 and 120 fps gives 0.45.
void camPos::updateSmoothing() {
    float dt = engine::Time::deltaTime();
    float fps = dt > 0 ? 1.0f / dt : std::numeric_limits<float>::infinity();
    float s = baseCamSmooth;
    if (fps <= 20)
        s = baseCamSmooth * 2;
    else if (fps <= 40)
        s = baseCamSmooth * 1.5f;
    s = s / engine::Time::timeScale();
    // A time scale of 0 makes the division infinite, or not a number when the base is 0 as well;
    // the base value is used instead.
    if (std::isinf(s) || std::isnan(s)) s = baseCamSmooth;
    Smooth = s;
    // A frame with no game time (paused) has nothing to ease; keep the factor finite so the
    // camera simply holds.
    targetInterpolation = dt > 0 ? (60 - fps) / 60 * 0.05f + s : 0.0f;
}

void camPos::follow() {
    if (!playerTransform) return;
    engine::Vector3 playerPosition = playerTransform->position();
    engine::Vector3 target = playerPosition + cameraOffset;
    engine::Transform& me = transform();
    // The move comes before the look, since lookAtPlayer aims from the camera's current position.
    me.setPosition(engine::Vector3::slerp(me.position(), target, targetInterpolation));
    if (updateRotation) lookAtPlayer(playerPosition);
}

// An axis that is not followed keeps its present angle, while roll is always steered to 0.
// Rotation uses half the position's factor, so 0.5 for the move means 0.25 for the turn.
void camPos::lookAtPlayer(engine::Vector3 playerPosition) {
    engine::Transform& me = transform();
    engine::Quaternion look = engine::Quaternion::lookRotation(playerPosition - me.position(), me.up());
    engine::Vector3 lookEuler = look.eulerAngles();
    engine::Vector3 current = me.eulerAngles();
    engine::Vector3 target{lookAtX ? lookEuler.x : current.x, lookAtY ? lookEuler.y : current.y, 0};
    me.setRotation(engine::Quaternion::slerp(me.rotation(), engine::Quaternion::euler(target),
                                             targetInterpolation * 0.5f));
}

// The animator is enabled only while camMove is set. stateToPlay is requested on each such frame
// unless isAnimPlaying is set.
void camPos::animate() {
    if (!anim) return;
    if (!camMove) {
        anim->setEnabled(false);
        return;
    }
    engine::Log::info("Playing cam anim");
    anim->setEnabled(true);
    if (!isAnimPlaying) anim->play(stateToPlay);
}

void camPos::AllowLookRotation(bool x, bool y) {
    lookAtX = x;
    lookAtY = y;
    // With both axes off the rotation is left alone completely, instead of still easing roll to 0.
    updateRotation = x || y;
}

bool camPos::clipBelongsToCheckpoint(const std::string& clipName, int checkpointIndex) {
    const std::string key = "Checkpoint" + std::to_string(checkpointIndex);
    // A longer number at one place does not rule out a match further on, so each occurrence is
    // tried. For index 1, "Checkpoint10_Checkpoint1" fails at the first because a 0 follows, then
    // matches at the end of the name.
    for (std::size_t at = clipName.find(key); at != std::string::npos; at = clipName.find(key, at + 1)) {
        std::size_t next = at + key.size();
        if (next == clipName.size() || !std::isdigit(static_cast<unsigned char>(clipName[next]))) return true;
    }
    return false;
}

void camPos::SetupCameraCheckpoint(int checkpointIndex, engine::Vector3 newOffset,
                                   engine::Quaternion newRotation) {
    if (movementType == CamMovementType::CubeFollow) {
        engine::Transform& me = transform();
        // This has to use cameraOffset before it is replaced below; otherwise the camera would
        // land on the new offset at once with nothing left to ease.
        if (playerTransform) me.setPosition(playerTransform->position() + cameraOffset);
        me.setRotation(newRotation);
        cameraOffset = newOffset;
        return;
    }
    engine::Log::info("Setting checkpoint for: Checkpoint" + std::to_string(checkpointIndex));
    if (anim) {
        for (const std::shared_ptr<engine::AnimationClip>& clip : anim->clips())
            if (clip && clipBelongsToCheckpoint(clip->name, checkpointIndex))
                clip->sample(anim->transform(), 0);
    }
    // animate() plays this state once camMove is set again. Clearing camMove also stops later
    // updates from enabling the animator before then.
    stateToPlay = "Checkpoint" + std::to_string(checkpointIndex);
    camMove = false;
    if (anim) anim->setEnabled(false);
}
