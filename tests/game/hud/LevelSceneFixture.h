/*
 * Puts a level together from objects made in code and gives tests the means to drive it: take
 * collectibles, move the music, crash the cube, and step frames until something holds. A test
 * calls build(), then beginRun(), and works through the pointers that build() filled in. The world
 * owns those objects, and rebuild() replaces them, while the preference store and GameManager's
 * static checkpoint fields live on, so a retry after a checkpoint can be played. SetUp() and
 * TearDown() clear that longer-lived state between tests.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/math/Vector3.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGroup.h"
#include "game/camera/camPos.h"
#include "game/frontend/SceneLoader.h"
#include "game/hud/UIController.h"
#include "game/level/CubeController.h"
#include "game/level/GameManager.h"
#include "game/progress/LevelDifficulty.h"
#include "game/progress/PlayerPrefKeys.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsController.h"
#include "game/services/ReviewController.h"
#include "support/EngineFixture.h"

// A level built in code: the controller and HUD on one object, the cube, the main camera with
// its follow component, a 200-second music clip, the HUD widgets, and the persistent services.
// Nothing has run yet after build(); beginRun() plays the first frame.
class LevelSceneFixture : public EngineFixture {
protected:
    static constexpr double kDt = 1.0 / 60;
    static constexpr float kMusicSeconds = 200;
    // A low rate keeps the long clip small: 200 seconds at 100 samples a second is 20,000 samples.
    static constexpr int kMusicRate = 100;

    void SetUp() override {
        EngineFixture::SetUp();
        store_ = engine::PreferenceStore::inMemory();
        engine::PreferenceStore::setCurrent(store_.get());
        engine::RenderSettings::reset();
        // A fixed seed makes random draws the same on every run.
        engine::Random::global().seed(7);
        clearCheckpointState();
    }
    void TearDown() override {
        // The base teardown goes first, while the store is still current and alive, so objects
        // that touch preferences as they go still find it.
        EngineFixture::TearDown();
        engine::PreferenceStore::setCurrent(nullptr);
        clearCheckpointState();
        // Only tests that called useContent() moved the content root, so only they put it back.
        // The error code overload keeps a failed delete from throwing out of teardown.
        if (!content_.empty()) {
            engine::SceneManager::instance().setContentRoot(TONVIA_CONTENT_DIR);
            std::error_code ec;
            std::filesystem::remove_all(content_, ec);
        }
    }

    // A content folder of our own; build.json lists Menu2 and the given level scenes.
    void useContent(const std::vector<std::string>& levels) {
        std::error_code ec;
        if (!content_.empty()) std::filesystem::remove_all(content_, ec);
        // The process id keeps test programs running side by side apart, and the counter does the
        // same for calls within one process.
        content_ = std::filesystem::temp_directory_path() /
                   ("tonvia-level-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        std::filesystem::remove_all(content_);
        // For one level "A" the list becomes "scenes/Menu2.json", "scenes/A.json"; Menu2 comes
        // first in each case.
        std::string list = R"("scenes/Menu2.json")";
        for (const auto& l : levels) list += R"(, "scenes/)" + l + R"(.json")";
        write("build.json", R"({"scenes": [)" + list + "]}");
        write("scenes/Menu2.json", R"({"name": "Menu2", "objects": []})");
        engine::SceneManager::instance().setContentRoot(content_);
    }
    // Paths are relative to content_, so useContent() has to set the folder first. Parent folders
    // are made here because opening a file for writing does not create them.
    void write(const std::string& relative, const std::string& textOf) const {
        auto file = content_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << textOf;
    }
    // An empty scene of that name becomes the active one, so the code-built level lives in it.
    void enterEmptyScene(const std::string& name) {
        useContent({name});
        // useContent() only lists the scene in build.json; its file has to exist before
        // loadScene() reads it.
        write("scenes/" + name + ".json", R"({"name": ")" + name + R"(", "objects": []})");
        ASSERT_TRUE(engine::SceneManager::instance().loadScene(name));
    }

    // These fields are static, so neither an engine reset nor a new GameManager clears them, and a
    // checkpoint taken in one test would otherwise show up in the next.
    static void clearCheckpointState() {
        GameManager::checkpointCount = 0;
        GameManager::IsCheckpointTaken = false;
        GameManager::checkpointTime = 0;
        GameManager::checkpointFogColor = {};
        GameManager::checkpointLineSpeed = 0;
        GameManager::checkpointCamPos = {};
        GameManager::checkpointCamRot = engine::Quaternion::identity();
    }

    engine::PreferenceStore& prefs() { return *store_; }

    static engine::SceneObject* rect(const std::string& name, engine::SceneObject* parent = nullptr) {
        // The last argument asks for a RectTransform, which build() needs when it takes one from
        // the tick objects.
        return engine::World::current().createObject(name, parent ? &parent->transform() : nullptr, true);
    }
    static engine::Text* text(const std::string& name, engine::SceneObject* parent) {
        return rect(name, parent)->addComponent<engine::Text>();
    }
    static std::shared_ptr<engine::AudioClip> silence(float seconds) {
        // One channel, so the sample count is seconds times rate: one second gives 100 zeros.
        return engine::AudioClip::fromSamples(std::vector<float>(std::size_t(seconds * kMusicRate), 0.0f), 1,
                                              kMusicRate, "silence");
    }

    // A fresh level scene; the services are made anew too (an engine reset took the old ones).
    void build(int crowns = 3, int gems = 10, LevelDifficulty diff = LevelDifficulty::Easy) {
        auto* adsObject = engine::SceneObject::create("Ads");
        ads = adsObject->addComponent<AdsManager>();
        analytics = adsObject->addComponent<AnalyticsController>();
        review = adsObject->addComponent<ReviewController>();
        loader = engine::SceneObject::create("LoadScene")->addComponent<SceneLoader>();

        cubeObject = engine::SceneObject::create("Cube");
        cubeObject->setTag("Player");
        cubeObject->addComponent<engine::BoxCollider>();
        cubeObject->addComponent<engine::MeshRenderer>();
        cube = cubeObject->addComponent<CubeController>();
        cube->cubeSpeed = 10;

        auto* camObject = engine::SceneObject::create("Main Camera");
        camObject->setTag("MainCamera");
        camObject->transform().setPosition({0, 6, -10});
        // Inactive while its components go on, so that camPos has its player before the object
        // goes live.
        camObject->setActive(false);
        camObject->addComponent<engine::Camera>();
        cam = camObject->addComponent<camPos>();
        cam->player = cubeObject;
        camObject->setActive(true);

        music = engine::SceneObject::create("Music")->addComponent<engine::AudioSource>();
        // Keeps the source from starting by itself, so the music plays only when something starts
        // it.
        music->playOnAwake = false;
        music->setClip(silence(kMusicSeconds));

        auto* canvas = rect("Canvas");
        auto* dead = rect("DeadPanel", canvas);
        deadGroup = dead->addComponent<engine::UiGroup>();
        refillPanel = rect("RefillPanel", canvas);
        refillPanel->setActive(false);
        checkpointPanel = rect("CheckpointPanel", canvas);
        checkpointPanel->setActive(false);

        auto* level = engine::SceneObject::create("GameManager");
        // Both are added before their fields are filled in. That works because start hooks wait
        // for the first frame, so build() must finish before any frame runs.
        gm = level->addComponent<GameManager>();
        hud = level->addComponent<UIController>();

        gm->levelName = "Beginning";
        gm->levelNumber = 1;
        gm->diff = diff;
        gm->player = cube;
        gm->musicSource = music;
        gm->deathPanel = deadGroup;
        gm->refillPanel = refillPanel;
        gm->checkpointPanel = checkpointPanel;
        gm->percentageText = text("Percentage", canvas);
        gm->levelCoinTxt = text("GemCounter", canvas);
        gm->levelStartTxt = text("CrownCounter", canvas);
        gm->totalStarsInLevel = crowns;
        gm->totalCoinsInLevel = gems;

        hud->items = rect("Items", canvas);
        hud->score = rect("Score", canvas);
        hud->backBtn = rect("Back", canvas);
        hud->Buttons = rect("Buttons", canvas);
        hud->cubeText1 = text("Cubes1", canvas);
        hud->cubeText2 = text("Cubes2", canvas);
        hud->heartText1 = text("Hearts1", canvas);
        hud->heartText2 = text("Hearts2", canvas);
        hud->deadPanel = dead;
        hud->starText = text("ResultCrowns", dead);
        hud->coinText = text("ResultGems", dead);
        hud->percentText = text("ResultPercent", dead);
        // The same Text objects the controller holds, so a change made through either one shows in
        // the one label.
        hud->starText1 = gm->levelStartTxt;
        hud->coinText1 = gm->levelCoinTxt;
        hud->starTick = rect("CrownTick", canvas)->transformAs<engine::RectTransform>();
        hud->coinTick = rect("GemTick", canvas)->transformAs<engine::RectTransform>();
        // Zero scale hides the ticks without deactivating them.
        hud->starTick->setLocalScale(engine::Vector3::zero());
        hud->coinTick->setLocalScale(engine::Vector3::zero());
        hud->percentFill = rect("Bar", dead)->addComponent<engine::Image>();
        hud->percentFill->setFillAmount(0);
        // Star i and beep i share an index, so the two lists must stay the same length. There are
        // three of each whatever the crowns argument says.
        for (int i = 0; i < 3; ++i) {
            auto* star = rect("Star" + std::to_string(i), dead);
            star->setActive(false);
            hud->starImgs.push_back(star);
            auto* beep =
                engine::SceneObject::create("Beep" + std::to_string(i))->addComponent<engine::AudioSource>();
            beep->playOnAwake = false;
            beep->setClip(silence(1));
            hud->starBeeps.push_back(beep);
        }
    }

    // The first frame: every start hook runs.
    void beginRun() { frame(kDt); }

    // A new scene from scratch, keeping the store and the static checkpoint state.
    void rebuild(int crowns = 3, int gems = 10, LevelDifficulty diff = LevelDifficulty::Easy) {
        // The reset takes the old objects with it, so a pointer that a test copied before this
        // call is stale; the members are filled again by build().
        engine::Engine::instance().reset();
        engine::RenderSettings::reset();
        build(crowns, gems, diff);
    }

    // A crown or gem volume with its look on a child, as level content makes them.
    engine::SceneObject* collectible(const std::string& tag) {
        // Any tag other than "crown" gets the name Gem; takeGems() passes "coin".
        auto* obj = engine::SceneObject::create(tag == "crown" ? "Crown" : "Gem");
        obj->setTag(tag);
        obj->addComponent<engine::BoxCollider>()->setIsTrigger(true);
        auto* look = engine::SceneObject::create("Look", &obj->transform());
        // Held inactive until playOnEnable is false; otherwise the effect could start as soon as
        // it is added.
        look->setActive(false);
        look->addComponent<engine::MeshRenderer>();
        look->addComponent<engine::ParticleEffect>()->playOnEnable = false;
        look->setActive(true);
        return obj;
    }
    void takeCrowns(int n) {
        // Hands a new object straight to the controller, so no movement or overlap with the cube
        // is needed.
        for (int i = 0; i < n; ++i) gm->StarTaken(collectible("crown"));
    }
    void takeGems(int n) {
        for (int i = 0; i < n; ++i) gm->CoinTaken(collectible("coin"));
    }
    // Puts the music at `seconds` of the clip and lets the controller read it.
    void musicAt(float seconds) {
        music->setTime(seconds);
        gm->UpdatePercentage();
    }
    void crash() { cube->CrashDeath(); }

    // Scaled seconds from now until `done` holds, frame by frame; -1 when it never does.
    double secondsUntil(const std::function<bool()>& done, double limit = 10) {
        // The condition is tested before the first frame, so one that already holds gives 0, and
        // one met after three frames gives 0.05. The limit is checked between frames, so the last
        // frame may end slightly past it.
        double t = 0;
        while (!done()) {
            if (t > limit) return -1;
            frame(kDt);
            t += kDt;
        }
        return t;
    }
    void run(double seconds) {
        // Repeated adding of 1/60 can land a hair under the target. The small margin stops that
        // from costing an extra frame, so run(0.5) steps 30 frames.
        for (double t = 0; t < seconds - 1e-9; t += kDt) frame(kDt);
    }

    // -1 stands for a key that was not stored, which keeps it apart from a stored 0.
    int storedInt(const std::string& key) const { return store_->getInt(key, -1); }
    static int count(const std::vector<ServiceCall>& calls, const std::string& op) {
        return int(
            std::count_if(calls.begin(), calls.end(), [&](const ServiceCall& c) { return c.op == op; }));
    }
    int interstitials() const { return count(ads->calls, "ShowInterstitialAd"); }
    // True only at full opacity, so a panel still fading in does not count; before build() the
    // null check makes it false.
    bool resultShown() const { return deadGroup && deadGroup->alpha() == 1; }

    // Not owned here, and null until build() runs.
    AdsManager* ads = nullptr;
    AnalyticsController* analytics = nullptr;
    ReviewController* review = nullptr;
    SceneLoader* loader = nullptr;
    engine::SceneObject* cubeObject = nullptr;
    CubeController* cube = nullptr;
    camPos* cam = nullptr;
    engine::AudioSource* music = nullptr;
    engine::UiGroup* deadGroup = nullptr;
    engine::SceneObject* refillPanel = nullptr;
    engine::SceneObject* checkpointPanel = nullptr;
    GameManager* gm = nullptr;
    UIController* hud = nullptr;

private:
    std::unique_ptr<engine::PreferenceStore> store_;
    // Empty until useContent() is called, which TearDown() uses to tell whether there is a folder
    // to remove.
    std::filesystem::path content_;
    // Static because each test gets a new fixture object, and a member counter would start again
    // from 0 every time.
    static inline int counter_ = 0;
};
