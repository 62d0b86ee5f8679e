#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {
template <class T>
class TypeBuilder;
class Collider;
class RigidBody;
class SceneObject;
}  // namespace engine

class skins;
class camPos;

// A stripped player line for trying out a track: it runs from the first frame, turns on taps and
// turn markers and lays segments, follows the camera, music, animation, fog, activation and jump
// markers, but never dies, collects nothing and never finishes.
class CubeControllerTest : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<CubeControllerTest>& t);

    engine::Ref<engine::SceneObject> previousLine;
    float cubeSpeed = 0;
    int turnLoop = 1;
    bool IsGameStarted = false;  // set by StartMovement; the cube runs regardless
    bool allowTurn = true;
    float distFromGround = 0;
    bool isAlive = true;  // not read
    engine::Ref<skins> skinInfo;
    engine::Ref<engine::RigidBody> rb;
    bool turn = false;  // one turn before the first frame

    void TakeTurn();
    void StartMovement();
    bool isGrounded() const;

    void start() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;

private:
    bool tapped() const;
    engine::SceneObject* copyBody();
    void grow(engine::SceneObject& segment, float dt) const;
    static camPos* mainCamera();
};
