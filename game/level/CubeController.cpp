/*
 * Drives the player's cube through a run: update moves it along its heading, turns it on taps and
 * stretches the newest trail segment behind it. TakeTurn, startFreeSegment and the landing branch
 * of update put a new segment in previousLine, and update lengthens whichever is there; while it
 * is null, the next grounded frame lays a fresh one. Trigger volumes arrive through
 * onTriggerEnter, which acts on the volume's name as a marker and then on its tag. IsGameStarted,
 * isAlive and allowTurn gate movement and taps, and the outcome of the run goes to GameManager.
 */
#include "game/level/CubeController.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/data/Material.h"
#include "engine/data/Template.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/modules/Primitive.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMaskCodec.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "game/camera/CameraTranistion.h"
#include "game/camera/camPos.h"
#include "game/frontend/AccessibilitySettings.h"
#include "game/level/AnimationMarker.h"
#include "game/level/CubeTriggers.h"
#include "game/level/FinishLine.h"
#include "game/level/GameManager.h"
#include "game/level/LineHider.h"
#include "game/level/MakeActive.h"
#include "game/level/MusicStart.h"
#include "game/level/fogControl.h"
#include "game/level/jumpControl.h"
#include "game/level/skins.h"
#include "game/level/teleport.h"
#include "game/motion/Utilities.h"
#include "game/replay/ReplayFeed.h"
#include "game/replay/RunRecorder.h"
#include "game/replay/TurnTrace.h"
#include "korvex/MiscUtils.h"

using engine::Log;
using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;

TONVIA_COMPONENT(CubeController);

// The strings are the names these members are exposed under, apart from the C++ identifiers, so
// renaming a member need not change them. CurrentCubeSpeed and IsAlive are registered with no
// setter.
void CubeController::describe(engine::TypeBuilder<CubeController>& t) {
    t.field("previousLine", &CubeController::previousLine)
        .field("previousLines", &CubeController::previousLines)
        .field("cubeSpeed", &CubeController::cubeSpeed)
        .field("turnLoop", &CubeController::turnLoop)
        .field("IsGameStarted", &CubeController::IsGameStarted)
        .field("allowTurn", &CubeController::allowTurn)
        .field("distFromGround", &CubeController::distFromGround)
        .field("groundLayer", &CubeController::groundLayer)
        .field("isAlive", &CubeController::isAlive)
        .field("skinInfo", &CubeController::skinInfo)
        .field("jumpEffect", &CubeController::jumpEffect)
        .field("rb", &CubeController::rb)
        .field("inAir", &CubeController::inAir)
        .property("CurrentCubeSpeed", &CubeController::CurrentCubeSpeed, nullptr)
        .property("IsAlive", &CubeController::IsAlive, nullptr)
        .op("StartMovement", &CubeController::StartMovement)
        .op("TakeTurn", &CubeController::TakeTurn)
        .op("SetCustomSpeed", &CubeController::SetCustomSpeed)
        .op("SetTurnLoop", &CubeController::SetTurnLoop)
        .op("CrashDeath", &CubeController::CrashDeath)
        .op("FallDeath", &CubeController::FallDeath)
        .op("isGrounded", &CubeController::isGrounded);
}

namespace {

GameManager* levelController() { return GameManager::instance.get(); }

// Debris of a crash: offset from the cube and whether it falls through everything.
struct Piece {
    // Added in world axes, so the debris spreads the same way whichever way the cube was heading.
    Vector3 offset;
    bool trigger;
};
constexpr std::array<Piece, 4> crashPieces = {{
    {{0, 0, 0}, true},
    {{-0.3f, 0, -0.2f}, false},
    {{0, 0, 0}, true},
    {{0.3f, 0, 1.0f}, false},
}};

// Used twice by teleportTo: as the camera's Smooth value right after the jump and as the delay
// before the earlier value returns.
constexpr float teleportSmooth = 0.2f;

}  // namespace

void CubeController::start() {
    rb = sceneObject().getComponent<engine::RigidBody>();
    skinInfo = sceneObject().getComponent<skins>();
}

// Markers and scene-bound calls may come before the first frame has taken these.
skins* CubeController::skin() {
    if (!skinInfo) skinInfo = sceneObject().getComponent<skins>();
    return skinInfo.get();
}

// May still be null when the object has no RigidBody, so callers test the result.
engine::RigidBody* CubeController::body() {
    if (!rb) rb = sceneObject().getComponent<engine::RigidBody>();
    return rb.get();
}

// Null both when there is no main camera and when that camera carries no camPos.
camPos* CubeController::mainCamera() {
    engine::Camera* cam = engine::Camera::main();
    return cam ? cam->sceneObject().getComponent<camPos>() : nullptr;
}

// Hands out the cube's shared material, which copyBody and CrashDeath put on segments and debris
// so that they match the cube.
std::shared_ptr<engine::Material> CubeController::cubeMaterial() const {
    auto* renderer = sceneObject().getComponent<engine::MeshRenderer>();
    return renderer ? renderer->sharedMaterial() : nullptr;
}

// ---- Motion and trail ---------------------------------------------------------------------

namespace {
// Pointer and pad taps: a remapped pad button replaces the face buttons.
double padOrPointerTapTime() {
    engine::ControllerButton pad;
    if (!AccessibilitySettings::tapButton(pad)) return engine::Input::tapTime();
    const double pointer = engine::Input::pointerTapTime(), button = engine::Input::padButtonDownTime(pad);
    // A negative time means no tap. When both devices were tapped the earlier one counts, since
    // the turn belongs to the first press.
    if (pointer < 0) return button;
    return button < 0 ? pointer : std::min(pointer, button);
}
}  // namespace

bool CubeController::tapped() const {
    // A time of exactly 0 still counts as a tap here, while tapAge gives it no age, so such a tap
    // turns the cube where it stands.
    const bool tap = padOrPointerTapTime() >= 0;
    // A remapped tap key replaces Up and Space.
    if (const engine::KeyCode k = AccessibilitySettings::tapKey(); k != engine::KeyCode::None)
        return tap || engine::Input::getKeyDown(k);
    return tap || engine::Input::getKeyDown(engine::KeyCode::UpArrow) ||
           engine::Input::getKeyDown(engine::KeyCode::Space);
}

float CubeController::tapAge(float dt) const {
    double at = -1;
    const engine::KeyCode remapped = AccessibilitySettings::tapKey();
    // Picks the earliest timed press among the sources that tapped accepts. With a remapped key,
    // -1 stands in for Space so that it cannot win.
    for (double t :
         {padOrPointerTapTime(),
          engine::Input::keyDownTime(remapped != engine::KeyCode::None ? remapped : engine::KeyCode::UpArrow),
          remapped != engine::KeyCode::None ? -1.0 : engine::Input::keyDownTime(engine::KeyCode::Space)})
        if (t > 0 && (at < 0 || t < at)) at = t;
    const double now = engine::Input::eventClock();
    // Without a usable time on both clocks the age is 0, which makes update turn at the cube's
    // present position.
    if (at <= 0 || now <= 0 || now <= at) return 0;
    // Game time runs with the music; a tap older than the frame turns where the frame began.
    return std::min(dt, float((now - at) * engine::Time::timeScale()));
}

// Gives the music position that matches the cube after this frame's move. On false, now and pitch
// are left as the caller set them; on true the time scale is above 0, so callers may divide by it.
bool CubeController::musicAtStep(float dt, double& now, double& pitch) const {
    GameManager* gm = levelController();
    engine::AudioSource* music = gm ? gm->musicSource.get() : nullptr;
    const float scale = engine::Time::timeScale();
    if (!music || !gm->isPlayed || !music->isPlaying() || scale <= 0) return false;
    // The music read here is the frame's start; the cube now stands where the music is one frame on.
    pitch = music->pitch();
    // dt is game time, so dividing by the scale turns it into real time before the pitch applies:
    // music at 10.0 with dt 0.01, scale 0.5 and pitch 1 gives 10.02.
    now = music->time() + double(dt) / scale * pitch;
    return true;
}

void CubeController::recordTap(float dt, float age) const {
    if (!RunRecorder::recording()) return;
    double now = 0, pitch = 1;
    const bool playing = musicAtStep(dt, now, pitch);
    // Stores the tap as a music position, which is what a replay is matched against: now 10.02
    // with age 0.005 at scale 0.5 and pitch 1 gives 10.01. With no music playing it stores 0 and
    // the false flag.
    RunRecorder::tap(playing ? now - double(age) / engine::Time::timeScale() * pitch : 0, playing);
}

void CubeController::traceTurn(float dt, float age, bool replayed) const {
    TurnTrace::Turn t;
    t.replayed = replayed;
    // Unlike recordTap, this divides whether or not music plays, so a scale of 0 has to be caught
    // here.
    const float scale = engine::Time::timeScale();
    t.ago = scale > 0 ? double(age) / scale : 0.0;
    t.onMusic = musicAtStep(dt, t.musicNow, t.pitch);
    t.music = t.onMusic ? t.musicNow - t.ago * t.pitch : 0.0;
    TurnTrace::note(t);
}

void CubeController::update() {
    const float dt = engine::Time::deltaTime();
    if (IsGameStarted && isAlive) {
        // The move comes first, so the ground check, the turn and the sample below all see the
        // cube at the end of this frame's step.
        transform().translate({0, 0, cubeSpeed * dt});
        // Taps are not read in the air, so the cube cannot turn there. Dropping previousLine ends
        // the segment at the edge, and inAir lets onCollisionEnter play the landing effect.
        if (!isGrounded()) {
            previousLine = nullptr;
            inAir = true;
        } else {
            bool turn = false;
            float age = 0;
            if (ReplayFeed::active()) {
                // A replay's taps only: each placed at its moment within this step.
                double now = 0, pitch = 1;
                // due is asked only while turns are allowed and the music position is known;
                // otherwise -1 stands for no turn.
                const double ago =
                    allowTurn && musicAtStep(dt, now, pitch) ? ReplayFeed::due(now, pitch) : -1;
                turn = ago >= 0;
                // due answers in real time, and the scale turns that into game time. The cap at dt
                // keeps the turn within the step just made.
                age = turn ? std::min(dt, float(ago * engine::Time::timeScale())) : 0;
            } else if (tapped() && allowTurn) {
                turn = true;
                age = tapAge(dt);
            }
            if (turn) {
                // The tap came between frames: turn where the cube was at that moment and run the
                // rest of the frame on the new heading. A tap with no time turns here, as scripts expect.
                const float back = cubeSpeed * age;
                if (back > 0) transform().translate({0, 0, -back});
                TakeTurn();
                if (back > 0) transform().translate({0, 0, back});
                // Only turns made by taps get here. A turn marker calls TakeTurn directly and is
                // not recorded as a tap.
                recordTap(dt, age);
                if (TurnTrace::listening()) traceTurn(dt, age, ReplayFeed::active());
            }
            if (!previousLine) {
                // Just landed: a fresh segment centred on the cube, not a turn.
                previousLine = copyBody(transform().position(), transform().rotation(), false);
            }
            if (previousLine) {
                grow(*previousLine, dt);
                // The tag is set here and not when the segment is laid, so a segment carries it
                // from its first grounded frame of growth.
                if (previousLine->tag() != "line") previousLine->setTag("line");
            }
        }
    }
    if (IsGameStarted && isAlive && RunRecorder::recording()) {
        double now = 0, pitch = 1;
        const Vector3 p = transform().position();
        // Positions are stored against music time, so frames without running music leave no
        // sample. The turn is done by now, so the point lies on the new heading.
        if (musicAtStep(dt, now, pitch)) RunRecorder::sample(now, p.x, p.y, p.z);
    }
    if (isAlive) {
        GameManager* gm = levelController();
        // FallDeath leaves isAlive true, so the game-over test is what stops the percentage while
        // the cube is still falling.
        if (gm && !gm->IsGameOver()) gm->UpdatePercentage();
    }
}

// The ray starts at the cube's centre, so distFromGround has to reach past its underside, and only
// colliders on groundLayer count as ground.
bool CubeController::isGrounded() const {
    return engine::Physics::raycast(transform().position(), Vector3::down(), distFromGround, groundLayer)
        .has_value();
}

void CubeController::grow(SceneObject& segment, float dt) const {
    engine::Transform& t = segment.transform();
    // Half the growth forward keeps the rear end where it was laid.
    t.translate({0, 0, 0.5f * cubeSpeed * dt});
    // For a step of 0.2 the centre moves 0.1 and the length grows by 0.2, so the rear end stays
    // put and only the front advances.
    Vector3 s = t.localScale();
    t.setLocalScale({s.x, s.y, s.z + cubeSpeed * dt});
}

// Lays one piece of trail from the skin's body, in the cube's material. Returns null when there is
// no body or the copy fails, and callers have to cope with that.
SceneObject* CubeController::copyBody(Vector3 position, Quaternion rotation, bool keepAsTrigger) {
    skins* s = skin();
    if (!s || !s->body) {
        Log::error("CubeController: the skin has no body to lay the line with");
        return nullptr;
    }
    SceneObject* segment = engine::instantiate(*s->body, position, rotation);
    if (!segment) return nullptr;
    // An ordinary segment has its box switched off, so the cube cannot run into its own trail; a
    // free segment keeps it as a trigger, which reports contact without blocking.
    if (auto* box = segment->getComponent<engine::BoxCollider>()) {
        if (keepAsTrigger)
            box->setIsTrigger(true);
        else
            box->setEnabled(false);
    }
    if (auto* renderer = segment->getComponent<engine::MeshRenderer>())
        renderer->setSharedMaterial(cubeMaterial());
    return segment;
}

// The first TakeTurn sets the starting heading and lays the first segment. From turnLoop 0 the
// cube sets off forward and the first tap sends it right.
void CubeController::StartMovement() {
    IsGameStarted = true;
    TakeTurn();
}

void CubeController::TakeTurn() {
    // The parity of turnLoop alone picks the heading: even is forward at yaw 0, odd is right at
    // yaw 90. It is read before the increment, so the counter then describes the next turn.
    const bool alongX = turnLoop % 2 != 0;
    const Vector3 heading = alongX ? Vector3::right() : Vector3::forward();
    transform().setRotation(Quaternion::euler(0, alongX ? 90.0f : 0.0f, 0));
    ++turnLoop;

    SceneObject* segment = copyBody(transform().position(), transform().rotation(), false);
    // The cube has already turned and the counter has moved on, so a missing body costs the trail
    // but not the turn.
    if (!segment) return;
    engine::Transform& t = segment->transform();
    // Starts at zero length so that grow alone sets the size. With the cube at z = 0 heading
    // forward and a step of 0.2, the segment starts at -0.5 and ends at -0.3.
    t.setLocalScale({1, 1, 0});
    // From the cube's rear face, so consecutive segments meet at the corner.
    t.setPosition(t.position() - heading * 0.5f);
    grow(*segment, engine::Time::deltaTime());
    previousLine = segment;
    // Only segments laid by a turn are listed here, and this list is what lineHide walks through.
    previousLines.push_back(segment);
}

void CubeController::SetCustomSpeed(float targetSpeed) { cubeSpeed = targetSpeed; }

void CubeController::SetTurnLoop(int loop) { turnLoop = loop; }

// ---- Deaths and finishes ------------------------------------------------------------------

void CubeController::CrashDeath() {
    // isAlive is cleared at the end of this method, so touching a second obstacle neither ends the
    // run again nor spawns more debris.
    if (!isAlive) return;
    if (GameManager* gm = levelController()) gm->GameOver(false);
    // Kinematic takes the wreck out of the physics forces, and a trigger box lets the debris move
    // through it instead of being pushed out.
    if (engine::RigidBody* b = body()) b->setIsKinematic(true);
    if (auto* box = sceneObject().getComponent<engine::BoxCollider>()) box->setIsTrigger(true);

    const Vector3 at = transform().position();
    const std::shared_ptr<engine::Material> material = cubeMaterial();
    for (const Piece& p : crashPieces) {
        SceneObject* piece = engine::Primitive::createCube();
        piece->transform().setPosition(at + p.offset);
        piece->getComponent<engine::MeshRenderer>()->setSharedMaterial(material);
        piece->getComponent<engine::BoxCollider>()->setIsTrigger(p.trigger);
        piece->addComponent<engine::RigidBody>();
    }
    isAlive = false;
}

void CubeController::FallDeath() {
    // The cube runs on and falls; the run is over, so the percentage stops.
    if (GameManager* gm = levelController()) gm->GameOver(false);
}

// Both the "last" volume and the delayed finish line come through here, and the flag makes sure
// GameOver(true) is sent once. Callers clear isAlive themselves.
void CubeController::reportCompletion() {
    if (completionReported_) return;
    completionReported_ = true;
    if (GameManager* gm = levelController()) gm->GameOver(true);
}

// ---- Contacts -----------------------------------------------------------------------------

void CubeController::onTriggerEnter(engine::Collider& other) {
    engine::Ref<SceneObject> volume(&other.sceneObject());
    dispatchMarker(*volume);
    // A marker may have removed the volume (or this cube) on the way.
    if (volume && !sceneObject().destroyQueued()) reactToTag(*volume);
}

void CubeController::onCollisionEnter(const engine::Collision& collision) {
    // Only solid contacts arrive here; trigger volumes go through onTriggerEnter.
    if (collision.gameObject && collision.gameObject->compareTag("obstacle")) CrashDeath();
    // Needs at least one update with no ground under the cube, so rolling from one floor collider
    // to the next plays no effect.
    if (inAir && IsGameStarted) {
        if (jumpEffect) engine::instantiate(jumpEffect, transform().position(), Quaternion::euler(-90, 0, 0));
        inAir = false;
    }
}

void CubeController::reactToTag(SceneObject& volume) {
    GameManager* gm = levelController();
    if (volume.compareTag("fell")) {
        FallDeath();
    } else if (volume.compareTag("last")) {
        // The run ends at once here, whereas "complete" below only stops taps and the camera while
        // the cube runs on.
        reportCompletion();
        isAlive = false;
    } else if (volume.compareTag("complete")) {
        // update still moves the cube and grows the trail; only taps are ignored from here on.
        allowTurn = false;
        if (gm && gm->camController) gm->camController->camMove = false;
    } else if (volume.compareTag("coin")) {
        if (gm) gm->CoinTaken(&volume);
    } else if (volume.compareTag("crown")) {
        if (gm) gm->StarTaken(&volume);
    }
}

// ---- Markers ------------------------------------------------------------------------------

void CubeController::dispatchMarker(SceneObject& volume) {
    using Action = void (CubeController::*)(SceneObject&);
    struct Route {
        std::string_view code;
        Action act;
    };
    // A new marker needs an entry both here and in CubeTriggers::dispatchOrder, at the same
    // position, or the asserts below stop the build.
    static constexpr Route routes[] = {
        {CubeTriggers::CAM_MOVEMENT_TRIGGER, &CubeController::cameraTransition},
        {CubeTriggers::CAM_START_TRIGGER, &CubeController::cameraStart},
        {CubeTriggers::MUSIC_START_TRIGGER, &CubeController::musicStart},
        {CubeTriggers::TWEEN_ANIM_TRIGGER, &CubeController::objectAnimation},
        {CubeTriggers::FOG_TRIGGER, &CubeController::fogChange},
        {CubeTriggers::ACTIVATER_TRIGGER, &CubeController::activation},
        {CubeTriggers::JUMP_TRIGGER, &CubeController::jump},
        {CubeTriggers::TURN_TRIGGER, &CubeController::turnMarker},
        {CubeTriggers::LINE_HIDE_TRIGGER, &CubeController::lineHide},
        {CubeTriggers::TELEPORT_TRIGGER, &CubeController::teleportTo},
        {CubeTriggers::FINISH_LINE_TRIGGER, &CubeController::finishLine},
    };
    static_assert(std::size(routes) == CubeTriggers::dispatchOrder.size());
    static_assert(
        [] {
            for (std::size_t i = 0; i < std::size(routes); ++i)
                if (routes[i].code != CubeTriggers::dispatchOrder[i]) return false;
            return true;
        }(),
        "routes follow the marker table's order");
    for (const Route& r : routes) {
        // The whole name has to match, so a volume renamed with a suffix is no longer a marker,
        // though its tag still works.
        if (r.code == volume.name()) {
            (this->*r.act)(volume);
            return;  // the first equal code acts, the rest are not tried
        }
    }
}

namespace {
// A marker volume without its component is a fault of the level scene: say so and skip it.
template <class T>
T* markerComponent(SceneObject& volume, const char* type) {
    T* c = volume.getComponent<T>();
    if (!c) Log::error("Marker " + volume.name() + " has no " + type + " component");
    return c;
}
}  // namespace

void CubeController::cameraTransition(SceneObject& volume) {
    auto* t = markerComponent<CameraTranistion>(volume, "CameraTranistion");
    // Looked up after the marker's component, so a faulty marker is logged even in a scene without
    // a camera.
    camPos* cam = mainCamera();
    if (!t || !cam) return;
    Utilities::LerpPos3DSimple(this, &cam->sceneObject(), cam->cameraOffset, t->offset, t->moveTime);
    cam->lookAtX = t->forceX;
    cam->lookAtY = t->forceY;
    // Rotation follows from the two flags: if the marker forces neither axis, updateRotation is
    // switched off.
    cam->updateRotation = t->forceX || t->forceY;
    // Pos is optional; without it the camera's offset still moves but its rotation is not
    // animated.
    if (t->Pos) {
        engine::Transform& camTransform = cam->transform();
        Utilities::LerpRot3D(this, &camTransform, camTransform.localRotation(),
                             t->Pos->transform().localRotation(), t->rotateTime, true);
    }
}

void CubeController::cameraStart(SceneObject&) {
    Log::info("Starting cam");
    if (camPos* cam = mainCamera()) cam->camMove = true;
}

void CubeController::musicStart(SceneObject& volume) {
    Log::info("Starting music");
    // The component is optional for this marker, so its absence is no error: the music then starts
    // from 0.
    auto* m = volume.getComponent<MusicStart>();
    const float startTime = m ? m->startTime : 0.0f;
    if (GameManager* gm = levelController()) gm->PlayLevelMusic(startTime);
}

void CubeController::objectAnimation(SceneObject& volume) {
    if (auto* a = markerComponent<AnimationMarker>(volume, "ObjectAnimator")) a->PlayAnimation();
}

void CubeController::fogChange(SceneObject& volume) {
    auto* f = markerComponent<fogControl>(volume, "fogControl");
    GameManager* gm = levelController();
    if (!f || !gm) return;
    // The start distance has its own call, made only when it really changes; the colour and the
    // end distance go together below with their own flags.
    if (f->newStartFogDistance != engine::RenderSettings::fogStartDistance())
        gm->ChangeStartFogDistance(f->changeColorTime, f->newStartFogDistance);
    gm->ChangeFog(f->changeFogColor, f->changeFogDistance, f->changeColorTime, f->fogColor,
                  f->newFogDistance);
}

// A scripted turn does not look at allowTurn, so it works even where taps are switched off.
void CubeController::turnMarker(SceneObject&) { TakeTurn(); }

void CubeController::activation(SceneObject& volume) {
    if (auto* a = markerComponent<MakeActive>(volume, "MakeActive")) a->ActivateAndDeactivate();
}

void CubeController::jump(SceneObject& volume) {
    auto* j = markerComponent<jumpControl>(volume, "jumpControl");
    if (!j) return;
    // A plain force: it acts for one physics step, so scenes size jumpForce for that.
    if (engine::RigidBody* b = body()) b->addForce({0, j->jumpForce + 1, 0}, engine::ForceMode::Force);
    // Ends the trail at the take-off point; the next grounded update starts a new segment there or
    // at the landing.
    previousLine = nullptr;
}

void CubeController::lineHide(SceneObject& volume) {
    auto* h = markerComponent<LineHider>(volume, "LineHider");
    if (!h) return;
    // Hides the turn segments and then shows the current one again if the marker allows it.
    // Entries may be null and are skipped.
    for (auto& segment : previousLines)
        if (segment) segment->setActive(false);
    if (!h->hideCurrentLine && previousLine) previousLine->setActive(true);
}

// Starts a segment without a turn: turnLoop and the heading stay as they are, and the copy has the
// body's full size, centred on the cube.
void CubeController::startFreeSegment() {
    previousLine = copyBody(transform().position(), transform().rotation(), true);
}

void CubeController::teleportTo(SceneObject& volume) {
    auto* p = markerComponent<teleport>(volume, "teleport");
    if (!p) return;
    if (!p->teleportLocation) {
        Log::error("Marker TLP00 has no teleportLocation");
        return;
    }
    const Vector3 destination = p->teleportLocation->position();
    // A jump, not a sweep: the volumes between here and there are not entered.
    if (engine::RigidBody* b = body()) {
        b->teleport(destination);
    } else {
        // Without a body the collider is told itself, before the position changes.
        if (auto* c = sceneObject().getComponent<engine::Collider>()) c->markTeleport();
        transform().setPosition(destination);
    }
    // Has to follow the move, as it lays the segment at the cube's position. Without it update
    // would go on lengthening the segment left behind.
    startFreeSegment();

    if (camPos* cam = mainCamera()) {
        const float previous = cam->Smooth;
        cam->Smooth = teleportSmooth;
        // The callback runs later, when the camera may be gone, so it holds a Ref and tests it.
        engine::Ref<camPos> camRef(cam);
        KorvexUtils::MiscUtils::DoWithDelay(
            this,
            [camRef, previous] {
                if (camRef) camRef->Smooth = previous;
            },
            teleportSmooth);
    }
}

void CubeController::finishLine(SceneObject& volume) {
    auto* f = markerComponent<FinishLine>(volume, "FinishLine");
    if (!f) return;
    if (f->takeDiagonalTurn) {
        // At yaw 45 the forward step splits evenly over x and z: a speed of 12 gives about 8.49 on
        // each. turnLoop is not touched.
        transform().setRotation(Quaternion::euler(0, 45, 0));
        startFreeSegment();
    }
    // The cube runs on for finishDelay before the run is closed, and it may be removed in that
    // time, hence the Ref.
    engine::Ref<CubeController> self(this);
    KorvexUtils::MiscUtils::DoWithDelay(
        this,
        [self] {
            if (!self) return;
            self->reportCompletion();
            self->isAlive = false;
        },
        f->finishDelay);
    if (f->stopCam) {
        GameManager* gm = levelController();
        if (gm && gm->camController) gm->camController->camMove = false;
    }
    // Set at once and not after the delay, so a late tap cannot turn the cube off the finishing
    // stretch.
    allowTurn = false;
}
