#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/LayerMask.h"

namespace engine {
template <class T>
class TypeBuilder;
class Collider;
class Material;
class RigidBody;
class SceneObject;
class Template;
struct Collision;
}  // namespace engine

class skins;
class GameManager;
class camPos;

// The player line: once started the cube runs along its own forward axis, turns a quarter on
// every tap while grounded (alternately +X and +Z, never back), and lays a trail of stretched
// copies of its skin's body. It reads level markers by the names of the volumes it enters, then
// their tags, and reports deaths, the finish, gems and crowns to the level controller.
class CubeController : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<CubeController>& t);

    // The segment growing now; none while the cube is in the air.
    engine::Ref<engine::SceneObject> previousLine;
    // Segments started by turns, in order; landings, teleports and diagonal finishes add none.
    std::vector<engine::Ref<engine::SceneObject>> previousLines;
    float cubeSpeed = 0;  // world units a second; the segment grows as fast
    int turnLoop = 1;     // odd: the next turn heads +X, even: +Z
    bool IsGameStarted = false;
    bool allowTurn = true;
    float distFromGround = 0;  // length of the ground ray
    engine::LayerMask groundLayer;
    bool isAlive = true;
    engine::Ref<skins> skinInfo;
    std::shared_ptr<engine::Template> jumpEffect;  // placed where the cube lands
    engine::Ref<engine::RigidBody> rb;
    bool inAir = false;

    float CurrentCubeSpeed() const { return cubeSpeed; }
    bool IsAlive() const { return isAlive; }

    void StartMovement();
    // Turns whatever the ground or allowTurn say; the tap path checks those.
    void TakeTurn();
    void SetCustomSpeed(float targetSpeed);
    void SetTurnLoop(int loop);
    void CrashDeath();
    void FallDeath();
    bool isGrounded() const;

    void start() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onCollisionEnter(const engine::Collision& collision) override;

private:
    void dispatchMarker(engine::SceneObject& volume);
    void reactToTag(engine::SceneObject& volume);

    void cameraTransition(engine::SceneObject& volume);
    void cameraStart(engine::SceneObject& volume);
    void musicStart(engine::SceneObject& volume);
    void objectAnimation(engine::SceneObject& volume);
    void fogChange(engine::SceneObject& volume);
    void activation(engine::SceneObject& volume);
    void jump(engine::SceneObject& volume);
    void turnMarker(engine::SceneObject& volume);
    void lineHide(engine::SceneObject& volume);
    void teleportTo(engine::SceneObject& volume);
    void finishLine(engine::SceneObject& volume);

    // Game seconds since this frame's tap, at most `dt`; 0 when the platform gave no time.
    float tapAge(float dt) const;
    // Hands a turning tap to the run's recording, on the music clock.
    void recordTap(float dt, float age) const;
    // Tells a listening turn log where and when this frame's tap turned the cube.
    void traceTurn(float dt, float age, bool replayed) const;
    // The music time the cube stands at after this frame's step; false while no music plays.
    bool musicAtStep(float dt, double& now, double& pitch) const;
    bool tapped() const;
    // A copy of the skin's body at the given placement in the cube's colour; its collider is
    // disabled, or made a trigger volume when `keepAsTrigger`.
    engine::SceneObject* copyBody(engine::Vector3 position, engine::Quaternion rotation, bool keepAsTrigger);
    void grow(engine::SceneObject& segment, float dt) const;
    // A segment that starts where the cube is now and is not a turn (teleport, diagonal finish).
    void startFreeSegment();
    // The run ends as completed once, however many finish paths the line takes.
    void reportCompletion();
    std::shared_ptr<engine::Material> cubeMaterial() const;
    skins* skin();
    engine::RigidBody* body();
    static camPos* mainCamera();

    bool completionReported_ = false;
};
