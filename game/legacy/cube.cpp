/*
 * Runs the player's cube through an older level: it moves the cube forward, turns it on taps, lays
 * the line behind it and ends the run. Each frame update() handles motion, music fade, colours,
 * fog and progress, while physics contacts are dispatched by the tag of the object touched.
 * Triggers mostly set fields that update() acts on later, or start routines for longer movements.
 * A finish, crash or fall leads to the death() routine, which stores records and then shows the
 * result or the checkpoint offer. Checkpoint data is static, so it outlives the cube and start()
 * can restore it.
 */
#include "game/legacy/cube.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneObject.h"
#include "engine/core/StaticRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/data/AssetCache.h"
#include "engine/data/Material.h"
#include "engine/data/SceneManager.h"
#include "engine/data/Template.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/math/Mathf.h"
#include "engine/modules/Primitive.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGroup.h"
#include "game/camera/CameraTranistion.h"
#include "game/camera/camPos.h"
#include "game/frontend/changeGraphics.h"
#include "game/legacy/UIManager.h"
#include "game/legacy/showPercentage.h"
#include "game/level/MakeActive.h"
#include "game/level/MaterialChanger.h"
#include "game/level/Move.h"
#include "game/level/MusicStart.h"
#include "game/level/PostProcessProfile.h"
#include "game/level/checkpointLoop.h"
#include "game/level/cubeSpeed.h"
#include "game/level/fogControl.h"
#include "game/level/hideTime.h"
#include "game/level/jumpControl.h"
#include "game/level/playAnimation.h"
#include "game/level/skins.h"
#include "game/level/teleport.h"
#include "game/progress/PlayerPrefKeys.h"
#include "game/progress/pick_diamond.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsController.h"
#include "korvex/MiscUtils.h"

using engine::Log;
using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;

namespace Tonvia_Old {

TONVIA_COMPONENT(cube);

// Counts the crowns taken, and doubles as the 1-based number of the checkpoint to restore.
// takeCrown() raises it and restoreCheckpoint() uses count - 1 as the index into the checkpoint
// lists.
int cube::checkpointCount = 0;
// Asks the next start() to put the cube back at its checkpoint; restoreCheckpoint() clears it when
// it is done, so one request gives one revival.
bool cube::checkpointTaken = false;
float cube::checkpointTime = 0;
engine::Color cube::checkpointFogColor;
float cube::checkpointLineSpeed = 0;
Vector3 cube::checkpointCamPos;
Quaternion cube::checkpointCamRot = Quaternion::identity();

namespace {

constexpr float kMusicFadePerSecond = 0.5f;
// The share of the remaining colour difference closed by each call of lerpToward(). From 0 toward
// 1 the first steps give 0.02 and then 0.0396, so the change slows down as it nears its target.
constexpr float kColorFollow = 0.02f;
constexpr float kFogLift = 1;       // a fog end at or below this goes back to kFogDepth
constexpr float kHiddenFog = 2;     // fog end while a "hide" object holds the view shut
constexpr float kCrashWait = 1.0f;  // + 0.2: the result 1.2 s after a death
constexpr float kFinishWait = 1.5f;
constexpr float kRecordDelay = 0.2f;
constexpr float kBreakLifetime = 3;
constexpr float kMinCameraOffset = 0.1f;

// One cube thrown out by a crash: its place relative to the player, and whether its collider is a
// trigger and so stops nothing.
struct Piece {
    Vector3 offset;
    bool trigger;
};
// The first and third fall through the track.
constexpr std::array<Piece, 4> kDebris = {{
    {{0, 0, 0}, true},
    {{-0.3f, 0, -0.2f}, false},
    {{0, 0, 0}, true},
    {{0.3f, 0, 1.0f}, false},
}};

// The analytics component is looked up on the ads manager's own object, so without an ads manager
// there is none and callers skip their reports.
AnalyticsController* analytics() {
    return AdsManager::instance ? AdsManager::instance->sceneObject().getComponent<AnalyticsController>()
                                : nullptr;
}

std::string counter(int taken, int total) { return std::to_string(taken) + "/" + std::to_string(total); }

void setText(const engine::Ref<engine::Text>& t, const std::string& s) {
    if (t) t->setText(s);
}

// Gives null both for an index outside the list and for an empty reference, so callers need a
// single test.
template <class T>
T* at(const std::vector<engine::Ref<T>>& list, int i) {
    return i >= 0 && i < int(list.size()) ? list[std::size_t(i)].get() : nullptr;
}

// Changes only colour and emission, in place. The target is left alone, and everything that shares
// m shows the new colour at once.
void lerpToward(engine::Material& m, const engine::Material& target, float t) {
    m.color = engine::Color::lerp(m.color, target.color, t);
    m.emission = engine::Color::lerp(m.emission, target.emission, t);
}

void registerStatics() {
    using engine::StaticRegistry;
    StaticRegistry::field("cube.checkpointCount", &cube::checkpointCount);
    StaticRegistry::field("cube.checkpointTaken", &cube::checkpointTaken);
    StaticRegistry::field("cube.checkpointTime", &cube::checkpointTime);
    StaticRegistry::field("cube.checkpointFogColor", &cube::checkpointFogColor);
    StaticRegistry::field("cube.checkpointLineSpeed", &cube::checkpointLineSpeed);
    StaticRegistry::field("cube.checkpointCamPos", &cube::checkpointCamPos);
    StaticRegistry::field("cube.checkpointCamRot", &cube::checkpointCamRot);
}

}  // namespace

TONVIA_STATICS(cube, registerStatics);

// The strings are the names the type registry knows these members by. The checkpoint statics are
// registered in registerStatics() instead, and bookkeeping such as ended_ and reported_ is left
// out.
void cube::describe(engine::TypeBuilder<cube>& t) {
    t.field("checkpointInfo", &cube::checkpointInfo)
        .field("starCollected", &cube::starCollected)
        .field("checkpointActiveObjs", &cube::checkpointActiveObjs)
        .field("checkpointDeactiveObjs", &cube::checkpointDeactiveObjs)
        .field("coinText", &cube::coinText)
        .field("starText", &cube::starText)
        .field("Panel", &cube::Panel)
        .field("box", &cube::box)
        .field("previous", &cube::previous)
        .field("speed", &cube::speed)
        .field("checkpointPanel", &cube::checkpointPanel)
        .field("turnEffect", &cube::turnEffect)
        .field("soundOver", &cube::soundOver)
        .field("loop", &cube::loop)
        .field("isPlayed", &cube::isPlayed)
        .field("isReady", &cube::isReady)
        .field("isReduced", &cube::isReduced)
        .field("startGame", &cube::startGame)
        .field("isHighScore", &cube::isHighScore)
        .field("controlable", &cube::controlable)
        .field("distFromGround", &cube::distFromGround)
        .field("coinCollected", &cube::coinCollected)
        .field("starCount", &cube::starCount)
        .field("gameManager", &cube::gameManager)
        .field("levelNo", &cube::levelNo)
        .field("gem", &cube::gem)
        .field("crowns", &cube::crowns)
        .field("score", &cube::score)
        .field("isAlive", &cube::isAlive)
        .field("GameOver", &cube::GameOver)
        .field("isJumping", &cube::isJumping)
        .field("jumpForce", &cube::jumpForce)
        .field("source", &cube::source)
        .field("deathSound", &cube::deathSound)
        .field("rb", &cube::rb)
        .field("skinInfo", &cube::skinInfo)
        .field("jumpEffect", &cube::jumpEffect)
        .field("isChangingColor", &cube::isChangingColor)
        .field("newPlayerMat", &cube::newPlayerMat)
        .field("changePlayerColor", &cube::changePlayerColor)
        .field("newMats", &cube::newMats)
        .field("Objects", &cube::Objects)
        .field("changeObjectsColor", &cube::changeObjectsColor)
        .field("totalTime", &cube::totalTime)
        .field("percentage", &cube::percentage)
        .field("percentageText", &cube::percentageText)
        .field("mainCam", &cube::mainCam)
        .field("checkpointLocation", &cube::checkpointLocation)
        .field("sceneName", &cube::sceneName)
        .op("TakeTurn", &cube::TakeTurn)
        .op("isGrounded", &cube::isGrounded)
        .op("CrashDeath", &cube::CrashDeath)
        .op("FallDeath", &cube::FallDeath)
        .op("ClosePanel", &cube::ClosePanel);
}

showPercentage* cube::hud() const {
    return gameManager ? gameManager->getComponent<showPercentage>() : nullptr;
}
UIManager* cube::ui() const { return gameManager ? gameManager->getComponent<UIManager>() : nullptr; }

// Looks up the main camera on each call instead of using mainCam. The result is null when there is
// no main camera or it has no camPos, so callers must check it.
camPos* cube::followCamera() {
    engine::Camera* cam = engine::Camera::main();
    return cam ? cam->sceneObject().getComponent<camPos>() : nullptr;
}

// One error per missing thing per load, so a broken scene says what it lacks and plays on.
void cube::reportMissing(const std::string& what) {
    // Matching is on the exact text, so a message that contains a checkpoint number is reported
    // once for each number.
    if (std::find(reported_.begin(), reported_.end(), what) != reported_.end()) return;
    reported_.push_back(what);
    Log::error("cube: object '" + sceneObject().path() + "': " + what);
}

std::shared_ptr<engine::Material> cube::material() const {
    auto* r = sceneObject().getComponent<engine::MeshRenderer>();
    return r ? r->sharedMaterial() : nullptr;
}

void cube::setMaterial(std::shared_ptr<engine::Material> m) {
    // A new material ends a colour change that was running on the old one.
    if (m != playerMat_) playerMat_.reset();
    if (auto* r = sceneObject().getComponent<engine::MeshRenderer>()) r->setMaterial(std::move(m));
}

// ---- Before the first frame -----------------------------------------------------------------

void cube::start() {
    if (engine::Window* w = engine::Screen::window()) w->setVsync(false);
    showPercentage* h = hud();
    if (!h) reportMissing("field 'gameManager': no showPercentage to take the level's data from");
    levelNo = h ? h->levelNumber : 0;
    // Crowns and percent are stored under a prefix joined to the current level's key, while gems
    // go by level number. death() uses these same three keys, so they have to be set before a run
    // can end.
    const std::string levelKey =
        engine::PreferenceStore::current().getString(PlayerPrefKeys::CUR_LEVEL_KEY, "");
    crowns = PlayerPrefKeys::STARS_KEY + levelKey;
    score = PlayerPrefKeys::PERCENT_KEY + levelKey;
    // Outside levels 1 to 3 no key is built here, and death() takes an empty one to mean that gems
    // have nowhere to be saved.
    if (levelNo >= 1 && levelNo <= 3) gem = "gem" + std::to_string(levelNo);
    mainCam = engine::Camera::main();
    // The saved values overwrite what the scene loaded, including speed, material and loop, so
    // this has to come before the first frame moves the cube.
    if (checkpointTaken) restoreCheckpoint();
    skinInfo = sceneObject().getComponent<skins>();
    setText(coinText, counter(coinCollected, h ? h->totalCoins : 0));
    setText(starText, counter(starCount, h ? h->totalStars : 0));
    // Stays 0 without a source or a clip, and updatePercentage() then does nothing, which also
    // avoids dividing by zero.
    totalTime = source && source->clip() ? float(source->clip()->lengthSeconds()) : 0.0f;
    box = &sceneObject();
    // Hidden and deaf to clicks during the run; finish() and ClosePanel() make it take input
    // again.
    if (Panel) {
        Panel->setAlpha(0);
        Panel->setInteractable(false);
        Panel->setBlocksRaycasts(false);
    }
    sceneName = engine::SceneManager::instance().activeScene().name();
}

void cube::restoreCheckpoint() {
    engine::RenderSettings::setFogColor(checkpointFogColor);
    speed = checkpointLineSpeed;
    // Two checkpoints are supported. With any other count only the fog colour and speed above are
    // restored, and the cube stays where the scene put it.
    if (checkpointCount != 1 && checkpointCount != 2) return;
    const int i = checkpointCount - 1;

    engine::Transform* location = at(checkpointLocation, i);
    if (location) {
        // The colliders are marked before the position changes, so that the jump is taken as a
        // teleport and not as motion.
        for (engine::Collider* c : sceneObject().getComponents<engine::Collider>()) c->markTeleport();
        transform().setPositionAndRotation(location->position(), location->rotation());
    } else {
        reportMissing("field 'checkpointLocation': no checkpoint " + std::to_string(i + 1) +
                      "; the revived run starts where the level starts");
    }
    const CheckpointInfo* info =
        i < int(checkpointInfo.size()) ? checkpointInfo[std::size_t(i)].get() : nullptr;
    if (info) {
        // Goes through setMaterial(), so a colour change tied to the old material ends and new
        // line segments pick up the checkpoint's material.
        if (info->checkpointLineMat) setMaterial(info->checkpointLineMat);
        if (!info->PPProfile.empty()) {
            std::string why;
            if (auto p = engine::AssetCache::instance().load<PostProcessProfile>(info->PPProfile, why))
                p->setBloom(info->checkpointBloomEnable);
            else
                reportMissing("field 'checkpointInfo': " + why);
        }
    } else {
        reportMissing("field 'checkpointInfo': no entry for checkpoint " + std::to_string(i + 1));
    }
    if (SceneObject* on = at(checkpointActiveObjs, i)) on->setActive(true);
    if (SceneObject* off = at(checkpointDeactiveObjs, i)) off->setActive(false);
    if (location) {
        // The parity of loop decides which way the next tap turns the cube, so it must match the
        // direction of the track at this checkpoint.
        if (auto* l = location->sceneObject().getComponent<checkpointLoop>()) loop = l->loop;
    }
    if (camPos* cam = followCamera()) {
        cam->transform().setPosition(transform().position() + cam->cameraOffset);
        cam->transform().setRotation(checkpointCamRot);
        cam->cameraOffset = checkpointCamPos;
    }
    // Goes back to the count before this crown: a revival at checkpoint 2 leaves 1, and the next
    // crown taken makes it 2 again.
    checkpointCount = i;
    // Progress is measured on the music's clock, so moving the clip to the crown's time also moves
    // the percentage there.
    if (source) source->setTime(checkpointTime);
    checkpointTaken = false;
}

// ---- Every frame --------------------------------------------------------------------------

bool cube::tapped() const {
    return engine::Input::tapped() || engine::Input::getKeyDown(engine::KeyCode::UpArrow) ||
           engine::Input::getKeyDown(engine::KeyCode::Space);
}

// Casts a ray straight down from the cube's position over all layers; a hit within distFromGround
// counts as ground. In the air the cube can neither turn nor lengthen its line.
bool cube::isGrounded() const {
    return engine::Physics::raycast(transform().position(), Vector3::down(), distFromGround,
                                    engine::LayerMask::all())
        .has_value();
}

void cube::update() {
    const float dt = engine::Time::deltaTime();
    // At half a unit of volume per second, full volume is silent after two seconds. The max keeps
    // it from going below 0 on the last step.
    if (soundOver && source) source->setVolume(std::max(0.0f, source->volume() - kMusicFadePerSecond * dt));

    const engine::Color fog = engine::RenderSettings::fogColor();
    if (engine::Camera* cam = engine::Camera::main()) {
        const engine::Color d = cam->backgroundColor - fog;
        // Compares the squared distance of the two colours, so a difference under 0.00001 counts
        // as equal and the background is not written again.
        if (d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a >= 1e-10f) cam->backgroundColor = fog;
    }

    if (startGame) {
        // The press on the start control is no turn: a fast click lands in the run's first frame.
        const bool firstFrame = !isReduced;
        if (!isReduced) {
            // Set before the HUD is told, so a cube is spent once per run however many frames
            // follow.
            isReduced = true;
            if (UIManager* u = ui()) u->CubeUsed();
        }
        // From here on a landing on the path lays a new segment; contacts made while the cube
        // still waits at the start lay none.
        isReady = true;
        if (isAlive) {
            transform().translate({0, 0, speed * dt});
            if (isGrounded()) {
                // GameOver shuts out taps during a fall, when isAlive is still true, and
                // controlable does so between the "complete" trigger and the end.
                if (tapped() && !firstFrame && !GameOver && controlable) TakeTurn();
                if (previous) {
                    engine::Transform& p = previous->transform();
                    // Growing a box by its scale stretches it both ways from the centre, so the
                    // centre moves half as far as the cube. At speed 10 and a 0.02 s frame the
                    // cube moves 0.2, the centre 0.1 and the length grows by 0.2: the back end
                    // stays put and the front keeps up.
                    p.translate({0, 0, 0.5f * speed * dt});
                    const Vector3 s = p.localScale();
                    p.setLocalScale({s.x, s.y, s.z + speed * dt});
                    // applyFog() finds the laid segments by this tag when it recolours the line.
                    previous->setTag("line");
                }
            }
        }
    }

    if (isJumping) {
        if (!rb) rb = sceneObject().getComponent<engine::RigidBody>();
        // A single push of 1 + jumpForce upward, so a jumpForce of 300 gives 301. The flag is
        // cleared right after, so one jump trigger pushes once.
        if (rb) rb->addForce(Vector3::up() + Vector3(0, jumpForce, 0));
        isJumping = false;
    }

    if (isChangingColor) followMaterials();

    // An end distance of 1 or less is put back to the normal depth. The "hide" trigger uses 2,
    // just above this limit, so its closed view is not undone here.
    if (engine::RenderSettings::fogEndDistance() <= kFogLift)
        engine::RenderSettings::setFogEndDistance(kFogDepth);

    // Progress freezes as soon as the run is lost, even though the music goes on while it fades.
    if (isAlive && !GameOver) updatePercentage();
}

void cube::followMaterials() {
    // Copies of their own, made once: the level's material assets stay as the files have them.
    if (changePlayerColor && newPlayerMat) {
        if (!playerMat_) {
            const auto current = material();
            playerMat_ =
                current ? std::make_shared<engine::Material>(*current) : std::make_shared<engine::Material>();
            // setMaterial() drops playerMat_ when given any other material. Storing the copy first
            // and passing that same pointer keeps it, so later frames go on blending it instead of
            // making new copies.
            setMaterial(playerMat_);
        }
        lerpToward(*playerMat_, *newPlayerMat, kColorFollow);
    }
    if (changeObjectsColor) {
        if (objectMats_.size() < Objects.size()) objectMats_.resize(Objects.size());
        // Handles the first two objects at most, each paired with the material at the same index.
        // With two objects and one target material only the first changes.
        for (std::size_t k = 0; k < 2 && k < Objects.size() && k < newMats.size(); ++k) {
            engine::MeshRenderer* r = Objects[k].get();
            if (!r || !newMats[k]) continue;
            if (!objectMats_[k]) {
                const auto current = r->sharedMaterial();
                objectMats_[k] = current ? std::make_shared<engine::Material>(*current)
                                         : std::make_shared<engine::Material>();
                r->setMaterial(objectMats_[k]);
            }
            lerpToward(*objectMats_[k], *newMats[k], kColorFollow);
        }
    }
}

void cube::updatePercentage() {
    // Once at 100 the value stays there, so the full score set by finish() is not replaced by a
    // slightly lower reading of the clock.
    if (percentage == 100 || !source || totalTime <= 0) return;
    // A clip that ran out rewinds to 0; the run keeps what it had reached.
    if (isPlayed && !source->isPlaying() && source->time() == 0) return;
    // Times 100 first: 49.5 s of a 100 s clip is exactly 49.5, which goes to the even 50.
    const double share = double(source->time()) * 100.0 / double(totalTime);
    percentage = std::clamp(int(std::nearbyint(share)), 0, 100);
    setText(percentageText, std::to_string(percentage) + "%");
}

// ---- Turns and segments ---------------------------------------------------------------------

void cube::newSegment() {
    // start() may have found no skins, so the lookup is tried again before the gap is reported.
    if (!skinInfo) skinInfo = sceneObject().getComponent<skins>();
    if (!skinInfo || !skinInfo->body) {
        reportMissing("component 'skins': no body to lay the line with");
        return;
    }
    SceneObject* segment =
        engine::instantiate(*skinInfo->body, transform().position(), transform().rotation());
    if (!segment) return;
    // The segment starts at the cube's own position, so a solid collider would make the cube bump
    // into its own line.
    if (auto* c = segment->getComponent<engine::BoxCollider>()) c->setIsTrigger(true);
    if (auto* r = segment->getComponent<engine::MeshRenderer>()) r->setSharedMaterial(material());
    // Only the latest segment is stretched by update(). Replacing the reference fixes the older
    // one at its present length.
    previous = segment;
}

void cube::TakeTurn() {
    // An even loop faces 0 degrees and an odd one 90, so taps alternate between the two
    // directions. The rotation is set before newSegment(), which copies it; the other way round
    // the line would grow along the old heading.
    transform().setRotation(Quaternion::euler(0, loop % 2 != 0 ? 90.0f : 0.0f, 0));
    ++loop;
    newSegment();
    if (skinInfo && skinInfo->effect) {
        SceneObject* fx = engine::instantiate(skinInfo->effect, transform().position(),
                                              transform().rotation() * Quaternion::euler(-90, 0, 0));
        if (fx) {
            if (auto* r = fx->getComponent<engine::MeshRenderer>()) r->setSharedMaterial(material());
            turnEffect = fx;
        }
    }
}

// ---- Contacts -------------------------------------------------------------------------------

void cube::onCollisionEnter(const engine::Collision& collision) {
    SceneObject* other = collision.gameObject;
    if (!other) return;
    if (other->compareTag("obstacle")) CrashDeath();
    // The line stopped growing while the cube was in the air, so a landing starts a fresh segment
    // at the touch point instead of stretching the old one across the gap.
    if (!inGame2() && other->compareTag("path") && isReady) {
        if (jumpEffect) engine::instantiate(jumpEffect, transform().position(), Quaternion::euler(-90, 0, 0));
        newSegment();
    }
}

void cube::onTriggerEnter(engine::Collider& other) {
    // Held by reference because a handler may destroy the object, as takeDiamond() does. It is
    // checked again, along with the cube itself, before the second table reads its tag.
    engine::Ref<SceneObject> obj(&other.sceneObject());
    firstTable(*obj);
    if (!inGame2() && obj && !sceneObject().destroyQueued()) secondTable(*obj);
}

// Handles the tags that count in both kinds of level and returns false for a tag it does not know.
// Those in secondTable() apply only when inGame2() is false.
bool cube::firstTable(SceneObject& obj) {
    const std::string& tag = obj.tag();
    if (tag == "turn") {
        TakeTurn();
    } else if (tag == "fell") {
        FallDeath();
    } else if (tag == "complete") {
        // The player loses control and the camera stays behind, but the cube runs on until the
        // "last" trigger calls finish().
        controlable = false;
        if (camPos* cam = followCamera()) cam->camMove = false;
    } else if (tag == "last") {
        finish();
    } else if (tag == "crown") {
        takeCrown(obj);
    } else if (tag == "coin") {
        takeCoin(obj);
    } else if (tag == "diamond") {
        takeDiamond(obj);
    } else if (tag == "Animation3") {
        playAnimationOf(obj);
    } else if (tag == "fog") {
        applyFog(obj);
    } else if (tag == "CamPos1") {
        cameraTransition(obj);
    } else if (tag == "camStart") {
        Log::info("Starting Cam");
        if (camPos* cam = followCamera()) cam->camMove = true;
    } else if (tag == "musicStart") {
        startMusic(obj);
    } else if (tag == "setActive") {
        if (auto* m = obj.getComponent<MakeActive>()) {
            if (m->activeObj) m->activeObj->setActive(true);
            if (m->deactiveObj) m->deactiveObj->setActive(false);
        }
    } else if (tag == "colorChange") {
        if (auto* m = obj.getComponent<MaterialChanger>()) {
            // Only copies the targets and raises the flag; followMaterials() does the blending
            // from update() in the frames that follow.
            newPlayerMat = m->newPlayerMat;
            newMats = m->newMats;
            Objects = m->Objects;
            changePlayerColor = m->changePlayerColor;
            changeObjectsColor = m->changeObjectsColor;
            isChangingColor = true;
        }
    } else {
        return false;
    }
    return true;
}

void cube::secondTable(SceneObject& obj) {
    const std::string& tag = obj.tag();
    if (tag == "Speed") {
        if (auto* s = obj.getComponent<cubeSpeed>()) speed = s->newSpeed;
    } else if (tag == "jump") {
        rb = sceneObject().getComponent<engine::RigidBody>();
        if (auto* j = obj.getComponent<jumpControl>()) jumpForce = j->jumpForce;
        // The push itself is given by the next update(), which reads jumpForce and clears this
        // flag.
        isJumping = true;
    } else if (tag == "hide") {
        engine::RenderSettings::setFogEndDistance(kHiddenFog);
        const float holdFor = obj.getComponent<hideTime>() ? obj.getComponent<hideTime>()->Duration : 0.0f;
        engine::RoutineScheduler::current().start(*this, myclass.hide(holdFor));
    } else if (tag == "end") {
        transform().setRotation(Quaternion::euler(0, 45, 0));
        newSegment();
    } else if (tag == "camStop") {
        camPos* cam = followCamera();
        if (cam) cam->camMove = false;
        auto* m = obj.getComponent<Move>();
        if (cam && m && m->location)
            engine::RoutineScheduler::current().start(
                *this, myclass.LerpPos3D(&cam->sceneObject(), cam->transform().position(),
                                         m->location->position(), m->timeInterval, false, nullptr));
    } else if (tag == "teleport") {
        auto* p = obj.getComponent<teleport>();
        if (p && p->teleportLocation) {
            const Vector3 to = p->teleportLocation->position();
            if (engine::RigidBody* body = sceneObject().getComponent<engine::RigidBody>()) {
                // With a rigid body the move goes through the body; without one the colliders are
                // marked by hand and the transform is set.
                body->teleport(to);
            } else {
                for (engine::Collider* c : sceneObject().getComponents<engine::Collider>()) c->markTeleport();
                transform().setPosition(to);
            }
            // Starts the line anew at the destination. Without it the segment before the teleport
            // would keep growing at the old place.
            newSegment();
        }
    } else if (tag == "falling") {
        if (auto* body = obj.getComponentInChildren<engine::RigidBody>()) body->setUseGravity(true);
    }
}

// ---- Pick-ups -------------------------------------------------------------------------------

namespace {
void hideAndSparkle(SceneObject& o) {
    if (auto* r = o.getComponentInChildren<engine::MeshRenderer>()) r->setEnabled(false);
    if (auto* p = o.getComponentInChildren<engine::ParticleEffect>()) p->play();
}
}  // namespace

// Saves what a revival needs: music time, fog colour, speed and camera. The values are those at
// the moment of the touch, so they are read before anything else changes.
void cube::takeCrown(SceneObject& crown) {
    if (startGame && source) checkpointTime = source->time();
    checkpointFogColor = engine::RenderSettings::fogColor();
    checkpointLineSpeed = speed;
    // A camera offset of 0.1 or shorter is not taken as a real view, and the camera values saved
    // earlier are kept.
    if (camPos* cam = followCamera(); cam && cam->cameraOffset.magnitude() > kMinCameraOffset) {
        checkpointCamPos = cam->cameraOffset;
        checkpointCamRot = cam->transform().rotation();
    }
    ++starCollected;
    showPercentage* h = hud();
    const int total = h ? h->totalStars : 0;
    setText(starText, counter(starCollected, total));
    hideAndSparkle(crown);
    ++checkpointCount;
    // Tests for equality, so the completion sequence starts on the pick-up that reaches the total
    // and not on a later one.
    if (starCollected == total) {
        if (UIManager* u = ui()) engine::RoutineScheduler::current().start(*this, u->starComplete());
    }
    if (auto* c = crown.getComponent<engine::BoxCollider>()) {
        c->setEnabled(false);  // off now; the destroy lands at the end of the frame
        engine::destroy(c);
    }
}

void cube::takeCoin(SceneObject& coin) {
    hideAndSparkle(coin);
    ++coinCollected;
    showPercentage* h = hud();
    const int total = h ? h->totalCoins : 0;
    setText(coinText, counter(coinCollected, total));
    if (coinCollected == total) {
        if (UIManager* u = ui()) engine::RoutineScheduler::current().start(*this, u->coinComplete());
    }
}

void cube::takeDiamond(SceneObject& diamond) {
    // Diamonds share the counter with coins, so they also count toward the gem record that death()
    // saves.
    ++coinCollected;
    setText(coinText, std::to_string(coinCollected) + "/" + std::to_string(kDiamondTotal));
    auto* pick = diamond.getComponent<pick_diamond>();
    // The shattering is skipped at quality 0, but the diamond is counted and removed all the same.
    if (changeGraphics::quality > 0 && pick && pick->breakEffect) {
        SceneObject& pieces = *pick->breakEffect;
        // Out from under the diamond first, so destroying the diamond leaves the pieces flying.
        pieces.transform().setParent(nullptr, true);
        pieces.setActive(true);
        auto* shell = diamond.getComponentInChildren<engine::MeshRenderer>();
        const auto mat = shell ? shell->sharedMaterial() : nullptr;
        const Vector3 at = diamond.transform().position();
        for (engine::Transform* child : pieces.transform().children()) {
            SceneObject& piece = child->sceneObject();
            // The pieces take the material of the whole diamond, so they match it in colour. It is
            // fetched while the diamond still exists.
            if (auto* r = piece.getComponent<engine::MeshRenderer>(); r && mat) r->setSharedMaterial(mat);
            if (auto* body = piece.getComponent<engine::RigidBody>()) {
                body->setUseGravity(true);
                body->addExplosionForce(pick->breakForce, at, pick->breakRadius);
            }
        }
        engine::destroy(&pieces, kBreakLifetime);
    }
    engine::destroy(&diamond);
}

// ---- Level objects --------------------------------------------------------------------------

void cube::playAnimationOf(SceneObject& obj) {
    auto* a = obj.getComponent<playAnimation>();
    if (!a || a->isPlayed) return;
    // Every set flag keeps its component at the start value, whichever flags are combined.
    auto target = [a](Vector3 from) {
        Vector3 to = a->newPos;
        if (a->x) to.x = from.x;
        if (a->y) to.y = from.y;
        if (a->z) to.z = from.z;
        return to;
    };
    auto& routines = engine::RoutineScheduler::current();
    // Position wins when both kinds of change are asked for. With neither flag set the object is
    // not marked as played.
    if (a->changePosition) {
        const Vector3 from = obj.transform().position();
        routines.start(*this,
                       myclass.LerpPos3D(&obj, from, target(from), a->animTime, a->hide, &a->animCurve));
    } else if (a->changeRotation) {
        const Vector3 from = obj.transform().eulerAngles();
        routines.start(
            *this, myclass.LerpRotation3D(&obj, obj.transform().rotation(), Quaternion::euler(target(from)),
                                          a->animTime, &a->animCurve));
    } else {
        return;
    }
    a->isPlayed = true;
}

void cube::applyFog(SceneObject& obj) {
    auto* f = obj.getComponent<fogControl>();
    if (!f) return;
    if (f->changeCubeColor && f->newMat) setMaterial(f->newMat);
    if (f->changeLineColor) {
        // Read after the cube's own material may have been changed above, so the laid line gets
        // the new one.
        const auto m = material();
        for (SceneObject* line : engine::World::current().findAllWithTag("line"))
            if (auto* r = line->getComponent<engine::MeshRenderer>()) r->setSharedMaterial(m);
    }
    auto& routines = engine::RoutineScheduler::current();
    if (f->changeFogDistance)
        routines.start(*this,
                       myclass.LerpFloat(engine::RenderSettings::fogEndDistance(), 0, f->changeColorTime));
    if (f->changeFogColor)
        routines.start(*this, myclass.LerpColor(engine::RenderSettings::fogColor(), f->fogColor,
                                                f->changeColorTime, true, nullptr));
    if (engine::RenderSettings::fogEndDistance() == 0) engine::RenderSettings::setFogEndDistance(kFogDepth);
}

void cube::cameraTransition(SceneObject& obj) {
    auto* t = obj.getComponent<CameraTranistion>();
    camPos* cam = followCamera();
    if (!t || !cam) return;
    auto& routines = engine::RoutineScheduler::current();
    routines.start(*this, myclass.LerpPos3D2(&cam->sceneObject(), cam->cameraOffset, t->offset, t->moveTime));
    // The rotation has its own duration and is left out when no target object is given; the offset
    // moves either way.
    if (t->Pos)
        routines.start(*this,
                       myclass.LerpRotation3D(&cam->sceneObject(), cam->transform().rotation(),
                                              t->Pos->transform().rotation(), t->rotateTime, &t->animCurve));
}

void cube::startMusic(SceneObject& obj) {
    // Does nothing once the clip has played, so touching a second music trigger cannot restart it.
    if (!source || source->isPlaying() || isPlayed) return;
    auto* m = obj.getComponent<MusicStart>();
    const float startTime = m ? m->startTime : 0.0f;
    if (startTime > 0) {
        // The delay may outlast the cube, so the callback holds a reference it can test rather
        // than a bare this.
        engine::Ref<cube> self(this);
        KorvexUtils::MiscUtils::DoWithDelay(
            this,
            [self] {
                // Two music objects inside one delay would otherwise start the clip twice.
                if (!self || self->isPlayed || !self->source) return;
                self->source->play();
                self->isPlayed = true;
            },
            startTime);
        return;
    }
    source->play();
    isPlayed = true;
    // A negative start time skips into the clip: -1.5 begins 1.5 s in, while a positive one delays
    // the start by that long.
    if (startTime < 0) source->setTime(source->time() + std::fabs(startTime));
}

// ---- The end of a run -----------------------------------------------------------------------

void cube::startDeath(float waitTime) {
    engine::RoutineScheduler::current().start(*this, death(false, waitTime));
}

void cube::finish() {
    // The run ends once: a finish after a crash or a fall is not a second end.
    if (!isAlive || GameOver) return;
    // Set before startDeath(), because death() reads the percentage for its stars and records in
    // its first step.
    percentage = 100;
    setText(percentageText, "100%");
    if (Panel) {
        Panel->setInteractable(true);
        Panel->setBlocksRaycasts(true);
    }
    // Reported before the end of the run starts, whose first step reports the end and the band:
    // a completed run reads complete, end, percent, as on the current levels.
    if (AnalyticsController* a = analytics()) a->LogLevelComplete(hud() ? hud()->levelName : std::string());
    startDeath(kFinishWait);
    soundOver = true;
    startGame = false;
    // A finished run is marked by isAlive as well, which stops the cube and makes a later crash or
    // fall return at once.
    isAlive = false;
}

void cube::CrashDeath() {
    if (!isAlive || GameOver) return;
    if (deathSound) deathSound->play();
    // Freezes the cube where it crashed. As a trigger its collider no longer pushes away the
    // debris created at the same spot.
    if (auto* body = sceneObject().getComponent<engine::RigidBody>()) body->setIsKinematic(true);
    if (auto* c = sceneObject().getComponent<engine::BoxCollider>()) c->setIsTrigger(true);
    const Vector3 at = transform().position();
    const auto mat = material();
    for (const Piece& p : kDebris) {
        SceneObject* piece = engine::Primitive::createCube();
        piece->transform().setPosition(at + p.offset);
        if (auto* r = piece->getComponent<engine::MeshRenderer>()) r->setSharedMaterial(mat);
        if (auto* c = piece->getComponent<engine::BoxCollider>()) c->setIsTrigger(p.trigger);
        // The body is added last, after the piece has its place and its trigger setting, so it
        // begins to fall fully set up.
        piece->addComponent<engine::RigidBody>();
    }
    isAlive = false;
    startDeath(kCrashWait);
    soundOver = true;
}

void cube::FallDeath() {
    if (!isAlive || GameOver) return;
    // A fall sets GameOver but leaves isAlive true, so update() keeps moving the cube forward as
    // it drops. A crash does the opposite and stops it.
    GameOver = true;
    if (camPos* cam = followCamera()) cam->camMove = false;
    startDeath(kCrashWait);
    soundOver = true;
}

// Ends every kind of run, a completed one included. Reports and records come before the first
// wait, so they are stored even if the cube is gone by the time the result is due.
engine::Routine cube::death(bool, float waitTime) {
    showPercentage* h = hud();
    const std::string levelName = h ? h->levelName : std::string();
    if (AnalyticsController* a = analytics()) {
        a->LogDeath(levelName);
        a->LogLevelPercent(levelName, percentage);
    }
    isHighScore = false;
    // One star each for all crowns, all coins and reaching 100 percent, so the count runs from 0
    // to 3. A completed run with every crown but a coin missed earns 2.
    starCount = 0;
    if (h && starCollected == h->totalStars) ++starCount;
    if (h && coinCollected == h->totalCoins) ++starCount;
    if (percentage >= 100) ++starCount;

    auto& prefs = engine::PreferenceStore::current();
    // Records only rise, compared again inside the write.
    if (starCount >= 1 && prefs.getInt(crowns, 0) <= starCount - 1) prefs.raiseInt(crowns, starCount);
    if (gem.empty()) {
        if (!gemKeyReported_) {
            gemKeyReported_ = true;
            Log::error("cube: object '" + sceneObject().path() + "' field 'levelNumber' of showPercentage: " +
                       std::to_string(levelNo) + " has no gem record (1, 2 or 3); gems are not saved");
        }
    } else if (coinCollected > prefs.getInt(gem, 0)) {
        prefs.raiseInt(gem, coinCollected);
    }
    if (percentage > prefs.getInt(score, 0)) {
        prefs.raiseInt(score, percentage);
        // Only a better percentage counts as a high score; more gems or crowns do not set it.
        isHighScore = true;
    }

    engine::Ref<cube> self(this);
    co_await engine::seconds(kRecordDelay);
    // With the record delay before it, the result comes 1.2 s after a crash or fall and 1.7 s
    // after a finish.
    co_await engine::seconds(waitTime);
    // The scene may have been left during the waits, and from here on members of the cube are
    // used.
    if (!self) co_return;

    // The result or the checkpoint offer appears at most once per cube, even if a second death
    // routine gets this far.
    if (!ended_) {
        ended_ = true;
        // A run with no crown has nothing to go back to and a completed one needs no revival, so
        // both go straight to the result. Otherwise the player is offered the checkpoint.
        if (starCollected <= 0 || percentage >= 100) {
            if (UIManager* u = ui()) u->endLevel();
        } else if (checkpointPanel) {
            checkpointPanel->setActive(true);
        }
    }

    AdsManager* ads = AdsManager::instance.get();
    // An easy level, or one without level data, asks for an ad at the end of each run and leaves
    // the death count untouched.
    if (!h || h->diff == LevelDifficulty::Easy) {
        if (ads) ads->ShowInterstitialAd();
        co_return;
    }
    const int deaths = prefs.getInt(PlayerPrefKeys::DEATH_COUNT, 0);
    Log::info(std::to_string(deaths));
    // On other levels it is every second run: a stored 0 becomes 1 without an ad, and a stored 1
    // shows one and goes back to 0.
    if (deaths + 1 == 2) {
        prefs.setInt(PlayerPrefKeys::DEATH_COUNT, 0);
        if (ads) ads->ShowInterstitialAd();
    } else {
        prefs.setInt(PlayerPrefKeys::DEATH_COUNT, deaths + 1);
    }
}

// Puts away the checkpoint offer and lets Panel take clicks again, which start() had turned off.
void cube::ClosePanel() {
    if (checkpointPanel) checkpointPanel->setActive(false);
    if (Panel) {
        Panel->setInteractable(true);
        Panel->setBlocksRaycasts(true);
    }
}

}  // namespace Tonvia_Old
