#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "game/level/CheckpointInfo.h"
#include "game/motion/MyClass.h"

namespace engine {
template <class T>
class TypeBuilder;
class AudioSource;
class Camera;
class Collider;
class Material;
class MeshRenderer;
class RigidBody;
class SceneObject;
class Template;
class Text;
class Transform;
class UiGroup;
struct Collision;
}  // namespace engine

class skins;
class camPos;

namespace Tonvia_Old {

class showPercentage;
class UIManager;

// The older all-in-one line controller: it moves and turns the cube, lays the line, reads the
// level's objects by their tags, counts gems and crowns, keeps the checkpoint in statics, follows
// the music for the percentage and ends the run with its records, the result or the continue
// offer, and the interstitial. It sits on each skin's player cube; the HUD picks which one plays.
class cube : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<cube>& t);

    static constexpr float kFogDepth = 47;  // the fog end the level returns to
    static constexpr int kDiamondTotal = 10;

    std::vector<std::shared_ptr<CheckpointInfo>> checkpointInfo;
    int starCollected = 0;
    static int checkpointCount;
    static bool checkpointTaken;
    static float checkpointTime;
    static engine::Color checkpointFogColor;
    static float checkpointLineSpeed;
    std::vector<engine::Ref<engine::SceneObject>> checkpointActiveObjs;
    std::vector<engine::Ref<engine::SceneObject>> checkpointDeactiveObjs;
    engine::Ref<engine::Text> coinText;
    engine::Ref<engine::Text> starText;
    engine::Ref<engine::UiGroup> Panel;
    engine::Ref<engine::SceneObject> box;
    engine::Ref<engine::SceneObject> previous;
    float speed = 0;
    engine::Ref<engine::SceneObject> checkpointPanel;
    engine::Ref<engine::SceneObject> turnEffect;
    bool soundOver = false;
    int loop = 1;
    bool isPlayed = false;
    bool isReady = false;
    bool isReduced = false;
    bool startGame = false;
    bool isHighScore = false;
    bool controlable = true;
    float distFromGround = 0;
    int coinCollected = 0;
    int starCount = 0;
    engine::Ref<engine::SceneObject> gameManager;
    int levelNo = 0;
    std::string gem;
    std::string crowns;
    std::string score;
    bool isAlive = true;
    bool GameOver = false;
    bool isJumping = false;
    float jumpForce = 0;
    engine::Ref<engine::AudioSource> source;
    engine::Ref<engine::AudioSource> deathSound;
    engine::Ref<engine::RigidBody> rb;
    MyClass myclass;
    engine::Ref<skins> skinInfo;
    std::shared_ptr<engine::Template> jumpEffect;
    bool isChangingColor = false;
    std::shared_ptr<engine::Material> newPlayerMat;
    bool changePlayerColor = false;
    std::vector<std::shared_ptr<engine::Material>> newMats;
    std::vector<engine::Ref<engine::MeshRenderer>> Objects;
    bool changeObjectsColor = false;
    float totalTime = 0;
    int percentage = 0;
    engine::Ref<engine::Text> percentageText;
    engine::Ref<engine::Camera> mainCam;
    std::vector<engine::Ref<engine::Transform>> checkpointLocation;
    static engine::Vector3 checkpointCamPos;
    static engine::Quaternion checkpointCamRot;
    std::string sceneName;

    void start() override;
    void update() override;
    void onCollisionEnter(const engine::Collision& collision) override;
    void onTriggerEnter(engine::Collider& other) override;

    void TakeTurn();
    bool isGrounded() const;
    void CrashDeath();
    void FallDeath();
    // The end of a run: records, then the result or the continue offer, then the interstitial.
    // `gameOver` is not read.
    [[nodiscard]] engine::Routine death(bool gameOver, float waitTime);
    void ClosePanel();

    // The HUD on gameManager; null when the scene has none.
    showPercentage* hud() const;
    UIManager* ui() const;

private:
    bool tapped() const;
    // A fresh segment where the cube stands, in its material, as a trigger.
    void newSegment();
    void restoreCheckpoint();
    void followMaterials();
    void updatePercentage();
    void startDeath(float waitTime);

    bool firstTable(engine::SceneObject& obj);
    void secondTable(engine::SceneObject& obj);
    void takeCrown(engine::SceneObject& crown);
    void takeCoin(engine::SceneObject& coin);
    void takeDiamond(engine::SceneObject& diamond);
    void playAnimationOf(engine::SceneObject& obj);
    void applyFog(engine::SceneObject& obj);
    void cameraTransition(engine::SceneObject& obj);
    void startMusic(engine::SceneObject& obj);
    void finish();

    std::shared_ptr<engine::Material> material() const;
    void setMaterial(std::shared_ptr<engine::Material> m);
    static camPos* followCamera();
    bool inGame2() const { return sceneName == "Game2"; }
    void reportMissing(const std::string& what);

    std::shared_ptr<engine::Material> playerMat_;                // the cube's colour while it changes
    std::vector<std::shared_ptr<engine::Material>> objectMats_;  // the two objects' colours
    bool ended_ = false;
    bool gemKeyReported_ = false;
    std::vector<std::string> reported_;
};

}  // namespace Tonvia_Old
