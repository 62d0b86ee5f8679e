/*
 * Tests the legacy HUD objects around a run: which camera and skin they switch on, when the start
 * control is refused, how a heart buys a continue and what the exits do with the checkpoint. The
 * choice of camera and skin is made while build() activates the HUD, so the statics behind it are
 * set earlier. The spending tests go through the preference store and the recorded calls of the
 * scene loader. Stored values and the cube's statics outlast an engine reset, so a test with two
 * parts carries them over unless it changes them.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/legacy/LegacyFixture.h"
#include "game/progress/PlayerPrefKeys.h"

using engine::SceneObject;
using Tonvia_Old::cube;

namespace {

class LegacyHud : public LegacyFixture {
protected:
    // Counts scene loads of any target since the last build(), as each build makes a new loader.
    int reloads() const {
        int n = 0;
        for (const auto& c : loader->calls)
            if (c.op == "loadScene") ++n;
        return n;
    }
};

TEST_F(LegacyHud, CameraAndPlayerFollowQualityAndSkin) {
    struct Case {
        bool isHigh;
        const char* skin;
        int player;
    };
    // The index follows the skin list: Normal 0, Zeus 1, Headphone 2. An empty name falls back to
    // 0.
    const Case cases[] = {{false, "Normal", 0}, {true, "Headphone", 2}, {false, "Zeus", 1}, {true, "", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.skin) + (c.isHigh ? " high" : " low"));
        engine::Engine::instance().reset();
        skins_.clear();
        cubeObj = nullptr;
        // Both statics must be set before build(); a change after it would come too late for the
        // choice.
        changeGraphics::isHigh = c.isHigh;
        SceneLoader::skinEquipped = c.skin;
        build();
        engine::Camera* main = c.isHigh ? highCam : lowCam;
        engine::Camera* other = c.isHigh ? lowCam : highCam;
        EXPECT_EQ(main->sceneObject().tag(), "MainCamera");
        EXPECT_TRUE(main->sceneObject().activeSelf());
        EXPECT_EQ(other->sceneObject().tag(), "Untagged");
        EXPECT_FALSE(other->sceneObject().activeSelf());
        EXPECT_EQ(high->activeSelf(), c.isHigh);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(skins_[std::size_t(k)]->activeSelf(), k == c.player) << k;
        EXPECT_EQ(setup->playerRef.get(), skins_[std::size_t(c.player)]);
        EXPECT_EQ(main->sceneObject().getComponent<camPos>()->player.get(), skins_[std::size_t(c.player)])
            << "the camera trails the cube that plays";
        frame();
        EXPECT_EQ(engine::Camera::main(), main);
    }
}

TEST_F(LegacyHud, AMissingCameraSkinOrHighLogsOneErrorEachAndPlaysOn) {
    // One capture spans both halves. The complete scene first shows that nothing is logged, so the
    // errors of the second half come from what is left out there.
    engine::LogCapture log;
    SceneLoader::skinEquipped = "Zeus";
    build();
    int before = 0;
    for (const auto& l : log.lines())
        if (l.level == engine::LogLevel::Error) ++before;
    EXPECT_EQ(before, 0) << "the full build is clean";

    engine::Engine::instance().reset();
    skins_.clear();
    cubeObj = nullptr;
    log.clear();
    ground(-50, 300, -50, 300);
    auto* musicObj = SceneObject::create("Music");
    // Assigned before skinCube() is called, since that copies the music pointer into the cube.
    music = musicObj->addComponent<engine::AudioSource>();
    music->playOnAwake = false;
    // Built by hand: no "High", no low camera and no Zeus cube.
    SceneObject* normal = skinCube("CubeNormal");
    normal->setActive(true);
    skins_.push_back(normal);
    highCam = camera("HighCamera");
    highCam->sceneObject().setActive(true);
    SceneObject* hud = SceneObject::create("GameManager");
    hud->setActive(false);
    auto* s = hud->addComponent<Tonvia_Old::showPercentage>();
    hud->addComponent<Tonvia_Old::UIManager>();
    s->highCam = highCam;
    // Index 1 is the Zeus slot the equipped skin asks for. The empty Headphone slot is not wanted,
    // so it adds no fourth error.
    s->skin = {normal, nullptr, nullptr};
    // Lets the start go ahead whatever number of cubes is stored.
    s->testMode = true;
    normal->getComponent<Tonvia_Old::cube>()->gameManager = hud;
    hud->setActive(true);
    int errors = 0;
    for (const auto& l : log.lines())
        if (l.level == engine::LogLevel::Error) ++errors;
    EXPECT_EQ(errors, 3) << "no High, no lowCam, no Zeus cube";
    EXPECT_EQ(s->playerRef.get(), normal);
    frame();
    s->startLevel();
    frames(30);
    EXPECT_GT(normal->transform().position().x, 2) << "plays on with the first skin";
}

TEST_F(LegacyHud, StartWithNoCubeOpensTheRefillPanelUnlessInTestMode) {
    // With a stored 0 the start must be refused: the refill panel opens and startGame stays false.
    prefs_->setInt(PlayerPrefKeys::CUBES, 0);
    build();
    frame();
    setup->startLevel();
    EXPECT_TRUE(refillPanel->activeSelf());
    EXPECT_FALSE(player->startGame);

    engine::Engine::instance().reset();
    skins_.clear();
    cubeObj = nullptr;
    build();
    // The store still holds 0 from the first half, so only test mode can let this start through.
    setup->testMode = true;
    frame();
    setup->startLevel();
    EXPECT_TRUE(player->startGame);
    // The cube is spent in the frame after the start, not by the start control, so the stored
    // number is read after it: 0 becomes -1.
    frame();
    EXPECT_EQ(prefs_->getInt(PlayerPrefKeys::CUBES, 99), -1) << "the controller still spends one";
    setup->startLevel();
    EXPECT_EQ(player->loop, 2) << "a second press does not turn again";
}

TEST_F(LegacyHud, ContinueWithOneHeartAndWithNone) {
    prefs_->setInt(PlayerPrefKeys::HEARTS, 1);
    build();
    frame();
    // The only heart is spent for one reload. The second press below must add neither a reload nor
    // a negative count.
    ui->HeartUsed();
    EXPECT_EQ(prefs_->getInt(PlayerPrefKeys::HEARTS, -1), 0);
    EXPECT_TRUE(cube::checkpointTaken);
    EXPECT_EQ(reloads(), 1);
    ui->HeartUsed();
    EXPECT_EQ(reloads(), 1) << "one continue per offer";

    // The flag is static and the engine reset does not touch it, so it is cleared by hand;
    // otherwise the check for false below would fail.
    cube::checkpointTaken = false;
    engine::Engine::instance().reset();
    skins_.clear();
    cubeObj = nullptr;
    build();
    frame();
    // With no hearts stored, both ways to continue are tried, and neither may spend, flag or load
    // anything.
    ui->HeartUsed();
    setup->takeCheckPoint();
    EXPECT_EQ(prefs_->getInt(PlayerPrefKeys::HEARTS, -1), 0);
    EXPECT_FALSE(cube::checkpointTaken);
    EXPECT_EQ(reloads(), 0);

    // The same scene goes on: a heart added to the store afterwards is enough for takeCheckPoint()
    // to work, bringing 2 down to 1.
    prefs_->setInt(PlayerPrefKeys::HEARTS, 2);
    setup->takeCheckPoint();
    EXPECT_EQ(prefs_->getInt(PlayerPrefKeys::HEARTS, -1), 1);
    EXPECT_TRUE(cube::checkpointTaken);
}

TEST_F(LegacyHud, HomeAndRestartClearTheRevival) {
    build();
    frame();
    // Set after the first frame, because the cube would otherwise take these values as a revival
    // and use them up.
    cube::checkpointTaken = true;
    cube::checkpointCount = 2;
    cube::checkpointTime = 12;
    // Going home clears flag, count and time and loads "Menu2"; RestartLevel() below clears only
    // flag and count.
    setup->returnHome();
    EXPECT_FALSE(cube::checkpointTaken);
    EXPECT_EQ(cube::checkpointCount, 0);
    EXPECT_EQ(cube::checkpointTime, 0);
    ASSERT_FALSE(loader->calls.empty());
    EXPECT_EQ(loader->calls.back().args.at(0), "Menu2");
    cube::checkpointTaken = true;
    cube::checkpointCount = 1;
    cube::checkpointTime = 5;
    setup->RestartLevel();
    EXPECT_FALSE(cube::checkpointTaken);
    EXPECT_EQ(cube::checkpointCount, 0);
    EXPECT_EQ(cube::checkpointTime, 5) << "restart keeps the snapshot time";
}

TEST_F(LegacyHud, TheResultSequenceTakesTheRunFromTheController) {
    build();
    tagged("Last", "last", {4, 0.5f, 0});
    startRun();
    EXPECT_EQ(ui->player.get(), player);
    // The percentage turns 100 when the result sequence copies it, 1.7 s after the finish, so this
    // wait ends at the start of that sequence.
    ASSERT_GT(framesUntil([&] { return ui->percentage == 100; }, 200), 0);
    EXPECT_EQ(ui->coinText->text(), gemText->text());
    EXPECT_EQ(ui->starText->text(), crownText->text());
    // 50 frames are 0.83 s, enough for the panel to fade in fully and accept input.
    frames(50);
    EXPECT_FLOAT_EQ(resultGroup->alpha(), 1);
    EXPECT_TRUE(resultGroup->interactable());
}

}  // namespace
