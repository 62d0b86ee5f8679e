/*
 * A smaller variant of the player line for trying out movement and markers. It moves on every
 * update without waiting for IsGameStarted, lays and stretches copies of the skin's body while
 * grounded, and drops the current segment in the air. Turns come from taps, from a marker or, with
 * the turn field set, from start. Entered volumes are matched by name in a plain chain of
 * comparisons, and there is no handling of tags, deaths or finishes.
 */
#include "game/level/CubeControllerTest.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/Template.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/camera/CameraTranistion.h"
#include "game/camera/camPos.h"
#include "game/level/AnimationMarker.h"
#include "game/level/CubeTriggers.h"
#include "game/level/GameManager.h"
#include "game/level/MakeActive.h"
#include "game/level/MusicStart.h"
#include "game/level/fogControl.h"
#include "game/level/jumpControl.h"
#include "game/level/skins.h"
#include "game/motion/Utilities.h"

using engine::Log;
using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;

TONVIA_COMPONENT(CubeControllerTest);

void CubeControllerTest::describe(engine::TypeBuilder<CubeControllerTest>& t) {
    t.field("previousLine", &CubeControllerTest::previousLine)
        .field("cubeSpeed", &CubeControllerTest::cubeSpeed)
        .field("turnLoop", &CubeControllerTest::turnLoop)
        .field("IsGameStarted", &CubeControllerTest::IsGameStarted)
        .field("allowTurn", &CubeControllerTest::allowTurn)
        .field("distFromGround", &CubeControllerTest::distFromGround)
        .field("isAlive", &CubeControllerTest::isAlive)
        .field("skinInfo", &CubeControllerTest::skinInfo)
        .field("rb", &CubeControllerTest::rb)
        .field("turn", &CubeControllerTest::turn)
        .op("TakeTurn", &CubeControllerTest::TakeTurn)
        .op("StartMovement", &CubeControllerTest::StartMovement)
        .op("isGrounded", &CubeControllerTest::isGrounded);
}

// The references must be taken before the optional turn at the end, which copies the skin's body.
// The log line shows which skin and body template were found, or "none" for either.
void CubeControllerTest::start() {
    rb = sceneObject().getComponent<engine::RigidBody>();
    skinInfo = sceneObject().getComponent<skins>();
    if (skinInfo)
        Log::info("skins " + skinInfo->sceneObject().name() + ", body " +
                  (skinInfo->body ? skinInfo->body->assetPath() : std::string("none")));
    else
        Log::info("skins none");
    if (turn) TakeTurn();
}

// Null covers both a scene without a main camera and a camera without camPos.
camPos* CubeControllerTest::mainCamera() {
    engine::Camera* cam = engine::Camera::main();
    return cam ? cam->sceneObject().getComponent<camPos>() : nullptr;
}

bool CubeControllerTest::tapped() const {
    return engine::Input::tapped() || engine::Input::getKeyDown(engine::KeyCode::UpArrow);
}

// Accepts a hit on any layer, where CubeController limits the ray to its groundLayer.
bool CubeControllerTest::isGrounded() const {
    return engine::Physics::raycast(transform().position(), Vector3::down(), distFromGround,
                                    engine::LayerMask::all())
        .has_value();
}

// A copy of the skin's body where the cube stands, at the template's own scale.
SceneObject* CubeControllerTest::copyBody() {
    // Looked up again when empty because TakeTurn and StartMovement are exposed as operations and
    // may be called before start has run.
    if (!skinInfo) skinInfo = sceneObject().getComponent<skins>();
    if (!skinInfo || !skinInfo->body) {
        Log::error("CubeControllerTest: the skin has no body to lay the line with");
        return nullptr;
    }
    SceneObject* segment =
        engine::instantiate(*skinInfo->body, transform().position(), transform().rotation());
    if (!segment) return nullptr;
    // Disabled so the copy, which is placed right where the cube stands, does not collide with it.
    if (auto* box = segment->getComponent<engine::BoxCollider>()) box->setEnabled(false);
    auto* own = sceneObject().getComponent<engine::MeshRenderer>();
    // The cube's material is applied when both renderers exist; otherwise the copy keeps the
    // template's own.
    if (auto* renderer = segment->getComponent<engine::MeshRenderer>(); renderer && own)
        renderer->setSharedMaterial(own->sharedMaterial());
    return segment;
}

// Moves the centre by half of what the length gains, which holds the rear end still. At cubeSpeed
// 10 and dt 0.02 the centre moves 0.1 and the length grows 0.2.
void CubeControllerTest::grow(SceneObject& segment, float dt) const {
    engine::Transform& t = segment.transform();
    t.translate({0, 0, 0.5f * cubeSpeed * dt});
    const Vector3 s = t.localScale();
    t.setLocalScale({s.x, s.y, s.z + cubeSpeed * dt});
}

// Moves first and tests the ground at the new position, so a segment ends on the same frame the
// cube leaves the edge.
void CubeControllerTest::update() {
    const float dt = engine::Time::deltaTime();
    transform().translate({0, 0, cubeSpeed * dt});
    if (!isGrounded()) {
        previousLine = nullptr;
        // Leaves before the tap test, so taps made in the air have no effect.
        return;
    }
    // A turn fills previousLine itself, so the landing copy below is made when no turn has just
    // laid one.
    if (tapped() && allowTurn) TakeTurn();
    if (!previousLine) previousLine = copyBody();
    if (previousLine) {
        grow(*previousLine, dt);
        previousLine->setTag("line");
    }
}

void CubeControllerTest::StartMovement() {
    IsGameStarted = true;
    TakeTurn();
}

// Alternates by the parity of turnLoop: from 1 the yaws run 90, 0, 90. The rotation is set first
// because copyBody reads it for the new segment.
void CubeControllerTest::TakeTurn() {
    transform().setRotation(Quaternion::euler(0, turnLoop % 2 != 0 ? 90.0f : 0.0f, 0));
    ++turnLoop;
    if (!previousLine) copyBody();
    // The new segment starts at the template's full scale, centred on the cube, and grows from
    // there; CubeController starts its turn segments at zero length instead.
    previousLine = copyBody();
}

// Runs the action of the first matching name. A marker that lacks its component is passed over
// without a log entry, and the level controller may be null, so both are tested before use.
void CubeControllerTest::onTriggerEnter(engine::Collider& other) {
    SceneObject& volume = other.sceneObject();
    const std::string& code = volume.name();
    GameManager* gm = GameManager::instance.get();
    if (code == CubeTriggers::CAM_MOVEMENT_TRIGGER) {
        Log::info("CamTrigger");
        auto* t = volume.getComponent<CameraTranistion>();
        camPos* cam = mainCamera();
        if (!t || !cam) return;
        Utilities::LerpPos3DSimple(this, &cam->sceneObject(), cam->cameraOffset, t->offset, t->moveTime);
        // Without Pos the camera changes its offset and keeps its rotation.
        if (t->Pos) {
            engine::Transform& ct = cam->transform();
            Utilities::LerpRot3D(this, &ct, ct.localRotation(), t->Pos->transform().localRotation(),
                                 t->rotateTime, true);
        }
    } else if (code == CubeTriggers::CAM_START_TRIGGER) {
        if (camPos* cam = mainCamera()) cam->camMove = true;
    } else if (code == CubeTriggers::MUSIC_START_TRIGGER) {
        auto* m = volume.getComponent<MusicStart>();
        // A marker without a MusicStart component plays the music from 0.
        if (gm) gm->PlayLevelMusic(m ? m->startTime : 0.0f);
    } else if (code == CubeTriggers::TWEEN_ANIM_TRIGGER) {
        if (auto* a = volume.getComponent<AnimationMarker>()) a->PlayAnimation();
    } else if (code == CubeTriggers::FOG_TRIGGER) {
        auto* f = volume.getComponent<fogControl>();
        if (f && gm)
            gm->ChangeFog(f->changeFogColor, f->changeFogDistance, f->changeColorTime, f->fogColor,
                          f->newFogDistance);
    } else if (code == CubeTriggers::ACTIVATER_TRIGGER) {
        if (auto* a = volume.getComponent<MakeActive>()) a->ActivateAndDeactivate();
    } else if (code == CubeTriggers::JUMP_TRIGGER) {
        auto* j = volume.getComponent<jumpControl>();
        // The trigger may come before start has filled rb.
        if (!rb) rb = sceneObject().getComponent<engine::RigidBody>();
        if (j && rb) rb->addForce({0, j->jumpForce + 1, 0}, engine::ForceMode::Force);
        // Ends the segment at the take-off point even if no force could be applied.
        previousLine = nullptr;
    } else if (code == CubeTriggers::TURN_TRIGGER) {
        TakeTurn();
    }
}
