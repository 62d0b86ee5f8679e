/*
 * Builds a complete older level in code and offers helpers to run it frame by frame. A test calls
 * build() once, then startRun(), and steps on with framesUntil() while reading the objects through
 * the pointers kept here. Checkpoint, graphics and skin state lives in statics that outlast a
 * scene, so it is reset both before and after each test. Objects with references to fill stay
 * inactive until they are wired.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGroup.h"
#include "game/camera/camPos.h"
#include "game/frontend/SceneLoader.h"
#include "game/frontend/changeGraphics.h"
#include "game/legacy/UIManager.h"
#include "game/legacy/cube.h"
#include "game/legacy/showPercentage.h"
#include "game/level/LineFixture.h"
#include "game/services/AdsManager.h"

// An older level built in code: a wide floor, three skins' cubes at the start (Normal, Zeus,
// Headphone), a high and a low camera, a music clip of 100 s and the legacy HUD on "GameManager".
class LegacyFixture : public LineFixture {
protected:
    void SetUp() override {
        LineFixture::SetUp();
        // A checkpoint left by an earlier test would otherwise still count as taken, with its
        // time, speed and camera pose, when this level starts.
        clearStatics();
        changeGraphics::quality = 0;
        changeGraphics::isHigh = false;
        SceneLoader::skinEquipped = "Normal";
        // The reset comes before the fog distance, or it would wipe out the 47.
        engine::RenderSettings::reset();
        engine::RenderSettings::setFogEndDistance(47);
    }
    void TearDown() override {
        // The scene goes first, so anything its objects still write to the statics on the way out
        // is cleared afterwards.
        LineFixture::TearDown();
        clearStatics();
        changeGraphics::quality = 0;
        changeGraphics::isHigh = false;
        SceneLoader::skinEquipped.clear();
    }
    static void clearStatics() {
        using Tonvia_Old::cube;
        cube::checkpointCount = 0;
        cube::checkpointTaken = false;
        cube::checkpointTime = 0;
        cube::checkpointFogColor = {};
        cube::checkpointLineSpeed = 0;
        cube::checkpointCamPos = {};
        cube::checkpointCamRot = engine::Quaternion::identity();
    }

    static engine::SceneObject* rect(const std::string& name, engine::SceneObject* parent = nullptr) {
        return engine::World::current().createObject(name, parent ? &parent->transform() : nullptr, true);
    }
    static engine::Text* text(const std::string& name, engine::SceneObject* parent) {
        return rect(name, parent)->addComponent<engine::Text>();
    }

    engine::SceneObject* skinCube(const std::string& name) {
        engine::SceneObject* o = engine::SceneObject::create(name);
        // Inactive while it is put together, so that no component starts with fields missing.
        // build() adds the HUD references and only then activates it. The music source must
        // already exist, because its pointer is copied below.
        o->setActive(false);
        o->setTag("Player");
        o->transform().setPosition({0, 0.5f, 0});
        o->addComponent<engine::BoxCollider>();
        o->addComponent<engine::RigidBody>()->setFreezeRotation(true);
        o->addComponent<engine::MeshRenderer>()->setSharedMaterial(lineMaterial);
        o->addComponent<skins>()->body = body;
        auto* c = o->addComponent<Tonvia_Old::cube>();
        c->speed = kSpeed;
        c->distFromGround = 0.6f;
        c->source = music;
        c->jumpEffect = landing;
        return o;
    }
    engine::Camera* camera(const std::string& name) {
        engine::SceneObject* o = engine::SceneObject::create(name);
        o->setActive(false);
        o->transform().setPosition({-6, 8, -6});
        auto* cam = o->addComponent<engine::Camera>();
        // The camera follows the first skin, CubeNormal, so the skins have to be created before
        // the cameras; with an empty list it has no player.
        o->addComponent<camPos>()->player = skins_.empty() ? nullptr : skins_[0];
        return cam;
    }

    // Built in scene-load order: everything the HUD points at first, the HUD's object last.
    void build(bool withGround = true, bool withHigh = true) {
        if (withGround) ground(-50, 300, -50, 300);
        if (withHigh) high = engine::SceneObject::create("High");
        auto* musicObj = engine::SceneObject::create("Music");
        music = musicObj->addComponent<engine::AudioSource>();
        // Keeps the music silent until something starts it, so its position does not run ahead of
        // the run.
        music->playOnAwake = false;
        // 100 * 100 samples in one channel at 100 per second make the 100 s of silence.
        music->setClip(
            engine::AudioClip::fromSamples(std::vector<float>(100 * 100, 0.0f), 1, 100, "silence"));
        adsObj = engine::SceneObject::create("Ads");
        ads = adsObj->addComponent<AdsManager>();
        loader = engine::SceneObject::create("LoadScene")->addComponent<SceneLoader>();

        for (const char* n : {"CubeNormal", "CubeZeus", "CubeHeadphone"}) skins_.push_back(skinCube(n));
        highCam = camera("HighCamera");
        lowCam = camera("LowCamera");

        auto* canvas = rect("Canvas");
        auto* resultPanel = rect("ResultPanel", canvas);
        resultGroup = resultPanel->addComponent<engine::UiGroup>();
        continuePanel = rect("ContinuePanel", canvas);
        continuePanel->setActive(false);
        refillPanel = rect("RefillPanel", canvas);
        refillPanel->setActive(false);
        gemText = text("GemText", canvas);
        crownText = text("CrownText", canvas);
        percentText = text("PercentText", canvas);

        hudObj = engine::SceneObject::create("GameManager");
        // Held back until all its references are set. The cubes already point to this object while
        // it is inactive, and they and the cameras are activated before it.
        hudObj->setActive(false);
        setup = hudObj->addComponent<Tonvia_Old::showPercentage>();
        ui = hudObj->addComponent<Tonvia_Old::UIManager>();
        setup->deathPanel = resultGroup;
        setup->refillPanel = refillPanel;
        setup->levelNumber = 1;
        setup->totalStars = 2;
        setup->totalCoins = 3;
        setup->highCam = highCam;
        setup->lowCam = lowCam;
        setup->levelName = "Classic";
        for (auto* s : skins_) setup->skin.push_back(s);
        ui->deadPanel = resultPanel;
        ui->percentText = text("ResultPercent", canvas);
        ui->coinText = text("ResultGems", canvas);
        ui->starText = text("ResultCrowns", canvas);
        for (auto* s : skins_) {
            auto* c = s->getComponent<Tonvia_Old::cube>();
            c->gameManager = hudObj;
            c->coinText = gemText;
            c->starText = crownText;
            c->percentageText = percentText;
            c->Panel = resultGroup;
            c->checkpointPanel = continuePanel;
            s->setActive(true);
        }
        highCam->sceneObject().setActive(true);
        lowCam->sceneObject().setActive(true);
        hudObj->setActive(true);
        // Asked for only after activation, when the skins are wired and the equipped skin is set;
        // until then player and playerObj are null.
        player = setup->playerCube();
        playerObj = setup->playerRef.get();
    }

    // The first frame runs the hooks; then the start control.
    void startRun() {
        frame();
        setup->startLevel();
    }
    // Runs until `done` holds, at most `limit` frames; the frames taken, or -1.
    int framesUntil(const std::function<bool()>& done, int limit = 600) {
        // The condition is checked after each frame, so one that already holds returns 1, not 0.
        // With the default limit, a condition that stays false gives -1 after 600 frames.
        for (int i = 1; i <= limit; ++i) {
            frame();
            if (done()) return i;
        }
        return -1;
    }
    engine::SceneObject* tagged(const std::string& name, const std::string& tag, engine::Vector3 at,
                                engine::Vector3 size = {0.2f, 4, 4}) {
        // The default size is a thin wall, 0.2 along x and 4 along y and z, so a cube moving along
        // x passes through it quickly but has room to either side.
        return volume(name, at, tag, size);
    }
    float yaw() const { return playerObj->transform().eulerAngles().y; }
    int interstitials() const {
        int n = 0;
        // The recorder keeps other ad calls as well, so they are filtered by operation name.
        for (const auto& c : ads->calls)
            if (c.op == "ShowInterstitialAd") ++n;
        return n;
    }

    // build() fills these and the fixture deletes none of them. It appends to skins_ without
    // clearing, so a second build in one test would leave six entries, the first three from the
    // old level. high stays null when build() is told to leave it out.
    std::vector<engine::SceneObject*> skins_;
    engine::SceneObject* high = nullptr;
    engine::AudioSource* music = nullptr;
    engine::SceneObject* adsObj = nullptr;
    AdsManager* ads = nullptr;
    SceneLoader* loader = nullptr;
    engine::Camera* highCam = nullptr;
    engine::Camera* lowCam = nullptr;
    engine::UiGroup* resultGroup = nullptr;
    engine::SceneObject* continuePanel = nullptr;
    engine::SceneObject* refillPanel = nullptr;
    engine::Text* gemText = nullptr;
    engine::Text* crownText = nullptr;
    engine::Text* percentText = nullptr;
    engine::SceneObject* hudObj = nullptr;
    Tonvia_Old::showPercentage* setup = nullptr;
    Tonvia_Old::UIManager* ui = nullptr;
    Tonvia_Old::cube* player = nullptr;
    engine::SceneObject* playerObj = nullptr;
};
