#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "game/motion/CameraOffsetTarget.h"

namespace engine {
template <class T>
class TypeBuilder;
class Animator;
class SceneObject;
class Transform;
}  // namespace engine

// The level's follow camera. CubeFollow eases the camera to the line's position plus an offset
// with a frame-rate-compensated factor; Animation plays authored camera states, one per
// checkpoint. Either way nothing moves until camMove is set by the camera-start marker.
class camPos : public engine::Behaviour, public CameraOffsetTarget {
public:
    enum class CamMovementType { CubeFollow = 0, Animation = 1 };

    static void describe(engine::TypeBuilder<camPos>& t);

    CamMovementType movementType = CamMovementType::CubeFollow;
    engine::Ref<engine::SceneObject> player;
    engine::Vector3 cameraOffset;  // camera position minus the line's
    bool camMove = false;
    // Base smoothing as the scene sets it; rewritten every CubeFollow frame with the factor in use.
    float Smooth = 0.5f;
    bool updateRotation = false;
    bool lookAtX = false;  // pitch follows the line
    bool lookAtY = false;  // yaw follows the line
    engine::Ref<engine::Transform> myTransform;
    engine::Ref<engine::Transform> playerTransform;
    float baseCamSmooth = 0;
    float targetInterpolation = 0;
    engine::Ref<engine::Animator> anim;
    bool isAnimPlaying = false;  // set: Animation mode does not ask for stateToPlay
    std::string stateToPlay = "Checkpoint0";
    // Scene references older scenes carry; nothing reads them.
    std::vector<engine::Ref<engine::SceneObject>> skinObjects;
    engine::Ref<engine::SceneObject> gameManagerObj;

    void AllowLookRotation(bool x, bool y);
    // Revival: CubeFollow snaps to the old offset, takes the rotation and eases to newOffset from
    // there; Animation poses the checkpoint's clips at their start and waits for camMove.
    void SetupCameraCheckpoint(int checkpointIndex, engine::Vector3 newOffset,
                               engine::Quaternion newRotation);

    void setCameraOffset(engine::Vector3 offset) override { cameraOffset = offset; }

    // "Checkpoint1" names clips for checkpoint 1, "Checkpoint10" does not.
    static bool clipBelongsToCheckpoint(const std::string& clipName, int checkpointIndex);

    void awake() override;
    void update() override;

private:
    void updateSmoothing();
    void follow();
    void lookAtPlayer(engine::Vector3 playerPosition);
    void animate();
};
