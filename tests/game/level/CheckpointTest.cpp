/*
 * Exercises taking crowns and being revived at the last one, first on scenes assembled in code and
 * then on a level loaded from files. Taking a crown writes a snapshot of music time, fog, speed
 * and camera into static GameManager fields. These survive a scene reload, and beginRun on the new
 * scene uses them when IsCheckpointTaken is set. The order therefore matters: start the music, set
 * the moment, take the crown, crash, spend a heart, reload, begin the run. Because the state is
 * static, pointers into the old scene must be fetched again after a reload, while the snapshot
 * must not be set again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/AssetCache.h"
#include "engine/data/Material.h"
#include "engine/log/Log.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/render/RenderSettings.h"
#include "game/hud/LevelSceneFixture.h"
#include "game/level/CheckpointInfo.h"
#include "game/level/checkpointLoop.h"

using engine::Color;
using engine::LogCapture;
using engine::LogLevel;
using engine::Quaternion;
using engine::RenderSettings;
using engine::SceneObject;
using engine::Vector3;

namespace {

::testing::AssertionResult near3(Vector3 a, Vector3 b, float eps = 1e-4f) {
    // The tolerance applies to each axis on its own, not to the distance. A NaN coordinate makes
    // its comparison false, so it is reported as a failure.
    if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}

::testing::AssertionResult sameRotation(Quaternion a, Quaternion b) {
    // A quaternion and its negation describe the same rotation, so the dot product may be near 1
    // or near -1 and its absolute value is compared. For unit quaternions the 1e-4 tolerance
    // admits a difference of about 1.6 degrees.
    if (std::fabs(std::fabs(Quaternion::dot(a, b)) - 1.0f) <= 1e-4f) return ::testing::AssertionSuccess();
    // Euler angles are printed for reading only; the comparison avoids them because different
    // angle triples can mean one rotation.
    return ::testing::AssertionFailure()
           << "rotations differ: " << a.eulerAngles().x << ", " << a.eulerAngles().y << ", "
           << a.eulerAngles().z << " vs " << b.eulerAngles().x << ", " << b.eulerAngles().y << ", "
           << b.eulerAngles().z;
}

// What the scene holds per crown: where the line restarts, its colour, what appears and what goes.
struct Checkpoint {
    // These raw pointers belong to the scene they were created in, so a test that rebuilds the
    // scene has to call addCheckpoints again and use the new set.
    SceneObject* location;
    std::shared_ptr<CheckpointInfo> info;
    SceneObject* shows;
    SceneObject* hides;
};

// Adds checkpoints and crown moments to the level scene. Both helpers use the current scene's
// objects, so they are called after build or rebuild.
class CheckpointTest : public LevelSceneFixture {
protected:
    // `loops` gives each location's turn counter; locations lie along the track.
    std::vector<Checkpoint> addCheckpoints(const std::vector<int>& loops) {
        std::vector<Checkpoint> out;
        // Each entry gets distinct values so that a check can tell which one was restored. Index 0
        // lies at (4, 0.5, 7) with a yaw of 90 degrees and red 0.1; index 1 lies at (8, 0.5, 14)
        // with no yaw and red 0.2.
        for (std::size_t i = 0; i < loops.size(); ++i) {
            const std::string n = std::to_string(i + 1);
            Checkpoint c;
            c.location = SceneObject::create("Checkpoint" + n);
            c.location->transform().setPosition({4.0f * float(i + 1), 0.5f, 7.0f * float(i + 1)});
            c.location->transform().setRotation(Quaternion::euler(0, i % 2 ? 0.0f : 90.0f, 0));
            // The turn counter travels on the location object, and a revival copies it to the
            // cube's turnLoop.
            c.location->addComponent<checkpointLoop>()->loop = loops[i];
            c.info = std::make_shared<CheckpointInfo>();
            c.info->checkpointLineMat = std::make_shared<engine::Material>();
            c.info->checkpointLineMat->color = Color(0.1f * float(i + 1), 0, 0, 1);
            c.shows = SceneObject::create("Scenery" + n);
            // Scenery starts hidden and the passed object keeps its active state, so a restored
            // checkpoint has to flip both and an untouched one flips neither.
            c.shows->setActive(false);
            c.hides = SceneObject::create("Passed" + n);
            // The four lists are parallel: one index must mean the same checkpoint in each. Crown
            // number n uses index n - 1, so a count of 2 selects the second entry.
            gm->checkpointLocation.push_back(&c.location->transform());
            gm->checkpointInfo.push_back(c.info);
            gm->checkpointActiveObjs.push_back(c.shows);
            gm->checkpointDeactiveObjs.push_back(c.hides);
            out.push_back(c);
        }
        return out;
    }

    // The moment of a crown: music position, fog, speed and camera as they are then.
    void crownAt(float musicTime, Color fog, float speed, Vector3 camOffset, Quaternion camRotation) {
        // All values are put in place before the crown is taken, because the snapshot reads them
        // at that instant. A value set afterwards would not be recorded.
        music->setTime(musicTime);
        RenderSettings::setFogColor(fog);
        cube->cubeSpeed = speed;
        cam->cameraOffset = camOffset;
        cam->transform().setRotation(camRotation);
        takeCrowns(1);
    }
};

TEST_F(CheckpointTest, ACrownRecordsTheMomentItWasTaken) {
    build();
    beginRun();
    // The music has to be started first; without that a crown leaves checkpointTime as it was.
    gm->PlayLevelMusic(0);
    crownAt(30, Color(0.2f, 0.3f, 0.4f, 1), 12, {1, 2, -3}, Quaternion::euler(20, 45, 0));
    EXPECT_FLOAT_EQ(GameManager::checkpointTime, 30);
    EXPECT_EQ(GameManager::checkpointFogColor, Color(0.2f, 0.3f, 0.4f, 1));
    EXPECT_FLOAT_EQ(GameManager::checkpointLineSpeed, 12);
    EXPECT_EQ(GameManager::checkpointCamPos, Vector3(1, 2, -3));
    EXPECT_TRUE(sameRotation(GameManager::checkpointCamRot, Quaternion::euler(20, 45, 0)));
    EXPECT_EQ(GameManager::checkpointCount, 1);

    // Every value differs from the first crown's, so a field left over from it would show. The
    // count adds up across crowns while the snapshot holds just the latest.
    crownAt(70, Color(0.5f, 0.5f, 0.5f, 1), 14, {0, 3, -4}, Quaternion::euler(10, 0, 0));
    EXPECT_FLOAT_EQ(GameManager::checkpointTime, 70) << "the next crown overwrites the snapshot";
    EXPECT_EQ(GameManager::checkpointCount, 2);
}

TEST_F(CheckpointTest, ACrownBeforeTheMusicKeepsThePreviousTime) {
    // Both cases put the music position at 40, so only whether the music was started can decide
    // the result: 40 is recorded, or the preset 12.5 stays.
    struct Case {
        bool musicStarted;
        float timeAfter;
    };
    for (const Case c : {Case{true, 40}, Case{false, 12.5f}}) {
        SCOPED_TRACE(c.musicStarted);
        // Serves as the first build as well as the later one, giving each case a level whose music
        // has not been started.
        rebuild();
        beginRun();
        // The field is static and the first case leaves 40 in it, so it is preset each round.
        // Otherwise the second case could not tell a kept value from a newly recorded one.
        GameManager::checkpointTime = 12.5f;
        if (c.musicStarted) gm->PlayLevelMusic(0);
        music->setTime(40);
        takeCrowns(1);
        EXPECT_FLOAT_EQ(GameManager::checkpointTime, c.timeAfter);
    }
}

// Follows one continue from end to end. Values of the second crown are expected after the reload,
// and values of the first crown or of the crash would show that the wrong moment was restored.
TEST_F(CheckpointTest, AContinueRestoresTheLastCrown) {
    // First run: two crowns, then a crash at 60 %.
    build();
    addCheckpoints({1, 2});
    beginRun();
    gm->PlayLevelMusic(0);
    crownAt(20, Color(0.1f, 0.1f, 0.1f, 1), 10, {0, 5, -8}, Quaternion::euler(15, 0, 0));
    const Vector3 offsetBefore{0, 6, -9};
    crownAt(50, Color(0.6f, 0.2f, 0.2f, 1), 13, offsetBefore, Quaternion::euler(25, 30, 0));
    // Moves the music well past the crown's 50, so finding 50 after the revival proves that the
    // time came from the snapshot and not from the crash.
    musicAt(120);
    crash();
    // The offer opens some time after the crash, so the test advances until it is up before
    // spending a heart.
    ASSERT_GT(secondsUntil([&] { return checkpointPanel->activeSelf(); }), 0);
    prefs().setInt(PlayerPrefKeys::HEARTS, 2);
    hud->HeartUsed();
    // This static flag is what tells the next scene to revive instead of starting from the
    // beginning. Spending the heart sets it and takes the stored hearts from 2 to 1.
    ASSERT_TRUE(GameManager::IsCheckpointTaken);
    EXPECT_EQ(storedInt(PlayerPrefKeys::HEARTS), 1);

    // The reload: a fresh scene, the static state carried over.
    rebuild();
    // The fresh scene has no checkpoints yet. They have to be there before beginRun, which
    // performs the revival, and repeat the first run's counters so that crown 2 means the same
    // place.
    const std::vector<Checkpoint> cps = addCheckpoints({1, 2});
    // Read before beginRun, because the revival replaces cameraOffset with the crown's own offset.
    // The camera's starting position is checked against this earlier value.
    const Vector3 sceneOffset = cam->cameraOffset;
    // Capturing has to begin before beginRun, since the messages are logged during it.
    LogCapture log;
    beginRun();

    EXPECT_TRUE(log.contains(LogLevel::Info, "CheckpointTaken"));
    EXPECT_TRUE(log.contains(LogLevel::Info, "SetCheckpoint: 2"));
    EXPECT_TRUE(log.contains(LogLevel::Info, "Scenery2"));
    EXPECT_TRUE(log.contains(LogLevel::Info, "SetCheckpoint:Mid "));
    EXPECT_TRUE(log.contains(LogLevel::Info, "SetCheckpoint:End "));
    // The revival uses the flag up, so a later reload does not revive again without another heart.
    EXPECT_FALSE(GameManager::IsCheckpointTaken);
    // The count drops from 2 to 1 once checkpoint 2 has been restored, so the next crown becomes
    // number 2 and again selects index 1.
    EXPECT_EQ(GameManager::checkpointCount, 1);

    const Checkpoint& second = cps[1];
    EXPECT_TRUE(near3(cubeObject->transform().position(), second.location->transform().position()));
    EXPECT_TRUE(sameRotation(cubeObject->transform().rotation(), second.location->transform().rotation()));
    // Compares the shared material pointer, so a copy with an equal colour would not pass.
    EXPECT_EQ(cubeObject->getComponent<engine::MeshRenderer>()->sharedMaterial(),
              second.info->checkpointLineMat);
    EXPECT_TRUE(second.shows->activeSelf());
    EXPECT_FALSE(second.hides->activeSelf());
    EXPECT_FALSE(cps[0].shows->activeSelf()) << "only the restored checkpoint's objects change";
    EXPECT_TRUE(cps[0].hides->activeSelf());
    // Comes from the loop value of the second location. The first location carries 1, which would
    // send the first turn along +X instead.
    EXPECT_EQ(cube->turnLoop, 2);
    EXPECT_FLOAT_EQ(cube->cubeSpeed, 13);
    EXPECT_EQ(RenderSettings::fogColor(), Color(0.6f, 0.2f, 0.2f, 1));
    EXPECT_FLOAT_EQ(music->time(), 50);
    EXPECT_FALSE(music->isPlaying()) << "the music-start marker starts it, from there";

    // The camera sits at the scene's offset from the restored cube, turned as it was, easing to
    // the crown's offset from there.
    EXPECT_EQ(cam->cameraOffset, offsetBefore);
    EXPECT_TRUE(sameRotation(cam->transform().rotation(), Quaternion::euler(25, 30, 0)));
    // The wider tolerance leaves room for the camera having already begun to ease towards the
    // crown's offset.
    EXPECT_TRUE(
        near3(cam->transform().position(), second.location->transform().position() + sceneOffset, 0.05f));

    // Even turn counter: the first turn after the restart heads along +Z.
    gm->startLevel();
    EXPECT_TRUE(sameRotation(cubeObject->transform().rotation(), Quaternion::identity()));
    // The two counters part here: checkpointCount goes on from the restored 1 to 2, while
    // starsCollected started this run at 0 and reads 1.
    takeCrowns(1);
    EXPECT_EQ(GameManager::checkpointCount, 2);
    EXPECT_EQ(gm->starsCollected, 1);

    // The last of the three crowns: the crowns before the checkpoint count no more.
    takeCrowns(1);
    EXPECT_EQ(gm->levelStartTxt->text(), "2/3");
    gm->GameOver(true);
    EXPECT_EQ(gm->LevelStars(), 1) << "only the finish's star";
}

// Only two checkpoints exist, so a count of 3 asks for index 2, one past the end. The revival has
// to report that, leave the cube where it stands, and still clear the flag and lower the count to
// 2.
TEST_F(CheckpointTest, ARevivalWithoutDataForItsCrownChangesNothingItCannotReach) {
    build();
    addCheckpoints({1, 2});
    // A known position gives the exact comparison below its baseline.
    cubeObject->transform().setPosition({0, 0.5f, 0});
    GameManager::IsCheckpointTaken = true;
    GameManager::checkpointCount = 3;
    LogCapture log;
    beginRun();
    EXPECT_TRUE(log.contains(LogLevel::Error, "SetCheckpoint: no checkpointLocation for 3"));
    EXPECT_EQ(cubeObject->transform().position(), Vector3(0, 0.5f, 0));
    EXPECT_FALSE(GameManager::IsCheckpointTaken);
    EXPECT_EQ(GameManager::checkpointCount, 2);
}

// The whole road through files: a level scene that carries every field, its checkpoint assets,
// a crown, a death, the continue and the reload.
class CheckpointSceneTest : public LevelSceneFixture {
protected:
    // Builds a silent mono 16-bit PCM file in memory. With two bytes per frame, 100000 frames at a
    // rate of 1000 give 100 seconds in 200000 data bytes, which is small yet long enough to seek
    // into.
    static std::string wav(int frames, int rate) {
        std::string out;
        auto u32 = [&](std::uint32_t v) {
            // WAV numbers are little-endian, so the lowest byte goes out first: 16 becomes 10 00
            // 00 00 in hex. Shifting makes this independent of the machine's own byte order.
            for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xff));
        };
        auto u16 = [&](std::uint16_t v) {
            out.push_back(char(v & 0xff));
            out.push_back(char(v >> 8));
        };
        out += "RIFF";
        // The RIFF size leaves out its own 8-byte header: 36 bytes of remaining header plus the
        // samples, so 200036 for 200000 data bytes.
        u32(36 + 2 * std::uint32_t(frames));
        out += "WAVEfmt ";
        // The format chunk is 16 bytes long: PCM, one channel, the sample rate, bytes per second
        // (rate times 2), 2 bytes per frame and 16 bits per sample. These must agree with the data
        // written below.
        u32(16);
        u16(1);
        u16(1);
        u32(std::uint32_t(rate));
        u32(std::uint32_t(rate) * 2);
        u16(2);
        u16(16);
        out += "data";
        u32(2 * std::uint32_t(frames));
        out.append(std::size_t(2 * frames), '\0');
        return out;
    }

    // Writes all the content that the level refers to by path. Asset paths in the JSON omit the
    // extension, so each has to match a file written here.
    void writeLevel() {
        useContent({"Game4"});
        write("audio/Level.wav", wav(100 * 1000, 1000));
        write("materials/Line.json", R"({"color": [1, 1, 1, 1]})");
        write("materials/Red.json", R"({"color": [1, 0, 0, 1]})");
        write("materials/Blue.json", R"({"color": [0, 0, 1, 1]})");
        write("checkpoints/One.json", R"({"checkpointLineMat": {"asset": "materials/Red"}})");
        // The second checkpoint sets the bloom flag and the profile, whereas the first omits them.
        // The values read after the revival can therefore come only from this file.
        write("checkpoints/Two.json",
              R"({"checkpointLineMat": {"asset": "materials/Blue"}, "checkpointBloomEnable": true,
                  "PPProfile": "profiles/Night"})");
        // The checkpoint lists in GameManager are parallel, so index 1 joins areaB, oldB,
        // checkpoint Two and cp2. The place cp2 lies 2 units beyond the second crown on Z, and
        // totalStarsInLevel is 2 to match the two crowns. Both crowns share one name, which the
        // test handles by renaming the first after taking it.
        write("scenes/Game4.json", R"({
  "name": "Game4",
  "objects": [
    {"id": "cube", "name": "Cube", "tag": "Player", "position": [0, 0.5, 0],
     "components": [{"type": "BoxCollider", "size": [1, 1, 1]}, {"type": "RigidBody", "useGravity": false},
                    {"type": "MeshRenderer", "mesh": "Cube", "material": {"asset": "materials/Line"}},
                    {"type": "CubeController", "cubeSpeed": 10, "distFromGround": 0.6, "groundLayer": [8]}]},
    {"id": "cam", "name": "Main Camera", "tag": "MainCamera", "position": [0, 6, -10],
     "components": [{"type": "Camera"}, {"type": "camPos", "player": {"ref": "cube"}}]},
    {"id": "music", "name": "Music",
     "components": [{"type": "AudioSource", "clip": {"asset": "audio/Level"}, "playOnAwake": false}]},
    {"id": "crown1", "name": "Crown", "tag": "crown", "position": [2, 0.5, 3],
     "components": [{"type": "BoxCollider", "isTrigger": true}]},
    {"id": "crown2", "name": "Crown", "tag": "crown", "position": [6, 0.5, 9],
     "components": [{"type": "BoxCollider", "isTrigger": true}]},
    {"id": "cp1", "name": "Checkpoint1", "position": [2, 0.5, 3], "rotation": [0, 90, 0],
     "components": [{"type": "checkpointLoop", "loop": 1}]},
    {"id": "cp2", "name": "Checkpoint2", "position": [6, 0.5, 11],
     "components": [{"type": "checkpointLoop", "loop": 2}]},
    {"id": "areaA", "name": "AreaA", "active": false},
    {"id": "areaB", "name": "AreaB", "active": false},
    {"id": "oldA", "name": "OldA"},
    {"id": "oldB", "name": "OldB"},
    {"id": "canvas", "name": "Canvas", "rect": {}},
    {"id": "dead", "name": "DeadPanel", "parent": "canvas", "rect": {}, "components": [{"type": "UiGroup"}]},
    {"id": "refill", "name": "Refill", "parent": "canvas", "rect": {}, "active": false},
    {"id": "offer", "name": "Continue", "parent": "canvas", "rect": {}, "active": false},
    {"id": "pct", "name": "Percent", "parent": "canvas", "rect": {}, "components": [{"type": "Text"}]},
    {"id": "gems", "name": "Gems", "parent": "canvas", "rect": {}, "components": [{"type": "Text"}]},
    {"id": "crowns", "name": "Crowns", "parent": "canvas", "rect": {}, "components": [{"type": "Text"}]},
    {"id": "ctick", "name": "CrownTick", "parent": "canvas", "rect": {}, "scale": [0, 0, 0]},
    {"id": "gtick", "name": "GemTick", "parent": "canvas", "rect": {}, "scale": [0, 0, 0]},
    {"id": "items", "name": "Items", "parent": "canvas", "rect": {"anchoredPosition": [0, 200]}},
    {"id": "score", "name": "Score", "parent": "canvas", "rect": {}},
    {"id": "back", "name": "Back", "parent": "canvas", "rect": {}},
    {"id": "buttons", "name": "Buttons", "parent": "dead", "rect": {}},
    {"id": "cubes", "name": "Cubes", "parent": "canvas", "rect": {}, "components": [{"type": "Text"}]},
    {"id": "hearts", "name": "Hearts", "parent": "canvas", "rect": {}, "components": [{"type": "Text"}]},
    {"id": "rcrowns", "name": "ResultCrowns", "parent": "dead", "rect": {}, "components": [{"type": "Text"}]},
    {"id": "rgems", "name": "ResultGems", "parent": "dead", "rect": {}, "components": [{"type": "Text"}]},
    {"id": "rpct", "name": "ResultPercent", "parent": "dead", "rect": {}, "components": [{"type": "Text"}]},
    {"id": "bar", "name": "Bar", "parent": "dead", "rect": {}, "components": [{"type": "Image", "fillAmount": 0}]},
    {"id": "star0", "name": "Star0", "parent": "dead", "rect": {}, "active": false},
    {"id": "star1", "name": "Star1", "parent": "dead", "rect": {}, "active": false},
    {"id": "star2", "name": "Star2", "parent": "dead", "rect": {}, "active": false},
    {"id": "beeps", "name": "Beeps",
     "components": [{"type": "AudioSource", "playOnAwake": false}, {"type": "AudioSource", "playOnAwake": false},
                    {"type": "AudioSource", "playOnAwake": false}]},
    {"id": "level", "name": "GameManager",
     "components": [
       {"type": "GameManager", "levelName": "Beginning", "levelNumber": 1, "diff": 0,
        "player": {"ref": "cube"}, "musicSource": {"ref": "music"}, "deathPanel": {"ref": "dead"},
        "refillPanel": {"ref": "refill"}, "percentageText": {"ref": "pct"}, "checkpointPanel": {"ref": "offer"},
        "levelCoinTxt": {"ref": "gems"}, "levelStartTxt": {"ref": "crowns"},
        "totalStarsInLevel": 2, "totalCoinsInLevel": 0,
        "checkpointActiveObjs": [{"ref": "areaA"}, {"ref": "areaB"}],
        "checkpointDeactiveObjs": [{"ref": "oldA"}, {"ref": "oldB"}],
        "checkpointInfo": [{"asset": "checkpoints/One"}, {"asset": "checkpoints/Two"}],
        "checkpointLocation": [{"ref": "cp1"}, {"ref": "cp2"}]},
       {"type": "UIController", "items": {"ref": "items"}, "score": {"ref": "score"}, "backBtn": {"ref": "back"},
        "cubeText1": {"ref": "cubes"}, "cubeText2": {"ref": "cubes"},
        "heartText1": {"ref": "hearts"}, "heartText2": {"ref": "hearts"},
        "deadPanel": {"ref": "dead"}, "starText": {"ref": "rcrowns"}, "starText1": {"ref": "crowns"},
        "starTick": {"ref": "ctick"}, "coinText": {"ref": "rgems"}, "coinText1": {"ref": "gems"},
        "coinTick": {"ref": "gtick"}, "percentText": {"ref": "rpct"}, "percentFill": {"ref": "bar"},
        "Buttons": {"ref": "buttons"},
        "starImgs": [{"ref": "star0"}, {"ref": "star1"}, {"ref": "star2"}],
        "starBeeps": [{"ref": "beeps"}, {"ref": "beeps"}, {"ref": "beeps"}]}]}
  ]
})");
    }

    // Fills the fixture's pointers from the loaded scene instead of from objects built in code. It
    // returns void because the ASSERT macros need that.
    void loadLevel() {
        std::string error;
        ASSERT_TRUE(engine::SceneManager::instance().loadScene("Game4", &error)) << error;
        gm = GameManager::instance.get();
        ASSERT_TRUE(gm);
        hud = gm->uiManager();
        ASSERT_TRUE(hud);
    }
    static SceneObject* find(const char* path) { return engine::World::current().findByPath(path); }
};

// Covers the same continue as the test on built objects, but references, assets and the reload
// itself now go through the real loaders.
TEST_F(CheckpointSceneTest, ALevelFromItsFileRevivesAtTheLastCrown) {
    writeLevel();
    // The scene file has no loader, ads or analytics objects, so they are created before the level
    // is loaded.
    loader = SceneObject::create("LoadScene")->addComponent<SceneLoader>();
    auto* adsObject = SceneObject::create("Ads");
    ads = adsObject->addComponent<AdsManager>();
    analytics = adsObject->addComponent<AnalyticsController>();
    loadLevel();
    beginRun();
    EXPECT_EQ(gm->levelStartTxt->text(), "0/2");
    EXPECT_EQ(hud->heartText1->text(), "2");

    gm->PlayLevelMusic(-20);
    // The crown is handed over directly, without driving the cube into it, so the test does not
    // depend on steering.
    gm->StarTaken(find("/Crown"));
    EXPECT_EQ(find("/Crown")->getComponent<engine::BoxCollider>(), nullptr) << "a crown is taken once only";
    // Both crowns are called "Crown"; renaming the taken one makes the same path find the second.
    find("/Crown")->setName("Taken");
    // Set between the two crowns, so 45 belongs to the second one and is the time expected after
    // the revival.
    gm->musicSource->setTime(45);
    gm->StarTaken(find("/Crown"));
    EXPECT_EQ(GameManager::checkpointCount, 2);
    find("/Cube")->getComponent<CubeController>()->CrashDeath();
    ASSERT_GT(secondsUntil([&] { return find("/Canvas/Continue")->activeSelf(); }), 0);

    hud->HeartUsed();
    EXPECT_TRUE(GameManager::IsCheckpointTaken);
    // The reference turns false once the old manager is destroyed, which a plain pointer could not
    // show.
    const engine::Ref<GameManager> before(gm);
    // The frame that activates the reloaded scene also runs its start hooks: the revival.
    ASSERT_GT(secondsUntil([&] { return !before && GameManager::instance; }), 0);
    // The earlier pointer belonged to the destroyed scene, so it is replaced before any further
    // use; the cube is looked up anew for the same reason.
    gm = GameManager::instance.get();

    SceneObject* cubeNow = find("/Cube");
    EXPECT_TRUE(near3(cubeNow->transform().position(), {6, 0.5f, 11}));
    // Blue belongs to checkpoint Two. Red would mean that index 0 was restored, and white that the
    // cube kept the scene's material.
    EXPECT_EQ(cubeNow->getComponent<engine::MeshRenderer>()->sharedMaterial()->color, Color(0, 0, 1, 1));
    EXPECT_EQ(cubeNow->getComponent<CubeController>()->turnLoop, 2);
    EXPECT_TRUE(find("/AreaB")->activeSelf());
    EXPECT_FALSE(find("/AreaA")->activeSelf());
    EXPECT_FALSE(find("/OldB")->activeSelf());
    EXPECT_FLOAT_EQ(gm->musicSource->time(), 45);
    // Gives the triggers some frames to react after the cube has been moved. The reloaded scene
    // has its crowns back, so a wrongly taken one would raise both counters.
    run(0.2);
    EXPECT_EQ(GameManager::checkpointCount, 1) << "the jump to the checkpoint takes no crown on its way";
    EXPECT_EQ(gm->starsCollected, 0);
    EXPECT_FALSE(GameManager::IsCheckpointTaken);
    EXPECT_EQ(storedInt(PlayerPrefKeys::HEARTS), 1);
    EXPECT_EQ(gm->uiManager()->heartText1->text(), "1");
    EXPECT_TRUE(gm->checkpointInfo[1]->checkpointBloomEnable);
    EXPECT_EQ(gm->checkpointInfo[1]->PPProfile, "profiles/Night");
}

// Each faulty file has to be refused outright, with a message that starts with the asset's path
// and names the field where there is one. An empty object loads, so no field is required.
TEST_F(CheckpointSceneTest, CheckpointFilesAreCheckedWhole) {
    useContent({});
    write("materials/Red.json", R"({"color": [1, 0, 0, 1]})");
    struct Case {
        // The raw JSON also serves as the trace text, so a failing case can be recognised from the
        // output.
        const char* json;
        const char* error;  // empty: loads
    };
    const Case cases[] = {
        {R"({"checkpointLineMat": {"asset": "materials/Red"}, "checkpointBloomEnable": false})", ""},
        {R"({})", ""},
        {R"({"checkpointLineMat": "materials/Red"})",
         "field 'checkpointLineMat': expected {\"asset\": path}"},
        {R"({"checkpointLineMat": {"asset": "materials/Missing"}})", "field 'checkpointLineMat': material"},
        {R"({"checkpointBloomEnable": 1})", "field 'checkpointBloomEnable': expected true or false"},
        {R"({"lineMat": {"asset": "materials/Red"}})", "field 'lineMat': unknown field"},
        {R"([1, 2])", "a checkpoint is an object"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // A new name for each case keeps an asset cached by an earlier case from answering for
        // this one.
        const std::string name = "checkpoints/C" + std::to_string(n++);
        write(name + ".json", c.json);
        std::string error;
        auto info = engine::AssetCache::instance().load<CheckpointInfo>(name, error);
        if (std::string(c.error).empty()) {
            ASSERT_TRUE(info) << error;
        } else {
            EXPECT_FALSE(info);
            // Looks for the expected text anywhere in the message, because the file name comes
            // first.
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            // A search from position 0 backwards can match only at the very start, so 0 means the
            // message begins with the name.
            EXPECT_EQ(error.rfind(name, 0), 0u) << "the message names the file: " << error;
        }
    }
}

}  // namespace
