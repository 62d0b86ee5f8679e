/*
 * Checks how stored preferences shape a level as it starts: the level key chooses game speed,
 * music pitch and one set of objects, and the quality number chooses scenery and camera effects.
 * Each controller is added to an inactive object, has its fields filled, and is then activated, so
 * its start finds them set when the next frame runs. Preferences must therefore be stored before
 * that frame. The tables rebuild the engine and the store for each case, so nothing carries over
 * from one to the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/LoadContext.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/render/PostProcessLayer.h"
#include "game/level/DifficultyController.h"
#include "game/level/GraphicController.h"
#include "game/progress/PlayerPrefKeys.h"
#include "support/EngineFixture.h"

using engine::SceneObject;

namespace {

class LevelSettings : public EngineFixture {
protected:
    // The store lives in memory, so each test begins with no preferences and leaves none behind.
    void SetUp() override {
        EngineFixture::SetUp();
        prefs_ = engine::PreferenceStore::inMemory();
        engine::PreferenceStore::setCurrent(prefs_.get());
    }
    // The engine side is torn down first, while the store is still current; only then is the
    // pointer cleared. The store itself is freed later, with the fixture.
    void TearDown() override {
        EngineFixture::TearDown();
        engine::PreferenceStore::setCurrent(nullptr);
    }
    // The reference is good only until prefs_ is replaced, so it is fetched anew for each use.
    engine::PreferenceStore& prefs() { return *prefs_; }

    // Owns the store, while the engine is handed a bare pointer to it. Whoever replaces it must
    // call setCurrent again.
    std::unique_ptr<engine::PreferenceStore> prefs_;
};

// Plain pointers to things that live in the world; they must not be used after the engine is
// reset.
struct Sets {
    SceneObject* easy;
    SceneObject* normal;
    SceneObject* hard;
    engine::AudioSource* music;
};

// A difficulty controller with one object per set, all built active; its start runs on the frame.
Sets level(float easy, float normal, float hard) {
    Sets s{SceneObject::create("EasyObjects"), SceneObject::create("NormalObjects"),
           SceneObject::create("HardObjects"), nullptr};
    SceneObject* musicObj = SceneObject::create("Music");
    s.music = musicObj->addComponent<engine::AudioSource>();
    SceneObject* o = SceneObject::create("Difficulty");
    // Inactive while it is being wired, or the controller could start with no music and empty
    // sets.
    o->setActive(false);
    auto* d = o->addComponent<DifficultyController>();
    d->easyPercent = easy, d->normalPercent = normal, d->hardPercent = hard;
    d->musicPlayer = s.music;
    d->easyDiff.diffObjs = {s.easy};
    d->normalDiff.diffObjs = {s.normal};
    d->hardDiff.diffObjs = {s.hard};
    o->setActive(true);
    return s;
}

TEST_F(LevelSettings, TheStoredKeyChoosesSpeedPitchAndObjects) {
    const struct {
        const char* key;
        bool stored;
        // The difficulty expected from the key, and below it the factor expected for both game
        // speed and music pitch.
        LevelDifficulty diff;
        float scale;
    } cases[] = {
        {"BEGEASY", true, LevelDifficulty::Easy, 0.8f},
        {"GDNNRML", true, LevelDifficulty::Normal, 1.0f},
        {"CBEHARD", true, LevelDifficulty::Hard, 1.25f},
        // A key without a difficulty code, or none at all, plays Easy.
        {"DRM", true, LevelDifficulty::Easy, 0.8f},
        {"", false, LevelDifficulty::Easy, 0.8f},
        // Searched in the order EASY, NRML, HARD: the first code found wins.
        {"HARDEASY", true, LevelDifficulty::Easy, 0.8f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        engine::Engine::instance().reset();
        // This frees the store of the case before, so the new one has to be made current before
        // anything reads a preference.
        prefs_ = engine::PreferenceStore::inMemory();
        engine::PreferenceStore::setCurrent(prefs_.get());
        // When nothing is stored the key stays absent, which is a different case from an empty
        // string.
        if (c.stored) prefs().setString(PlayerPrefKeys::CUR_LEVEL_KEY, c.key);
        // Percentages become factors: 80 gives 0.8 and 125 gives 1.25.
        Sets s = level(80, 100, 125);
        // The controller's start runs here, so the key must already be stored.
        frame();
        auto* d = engine::World::current().findObjectOfType<DifficultyController>();
        ASSERT_TRUE(d);
        EXPECT_EQ(d->currentDiff, c.diff);
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), c.scale);
        EXPECT_FLOAT_EQ(s.music->pitch(), c.scale);
        // All three sets were built active, so the two that are off must have been switched off by
        // the controller.
        EXPECT_EQ(s.easy->activeSelf(), c.diff == LevelDifficulty::Easy);
        EXPECT_EQ(s.normal->activeSelf(), c.diff == LevelDifficulty::Normal);
        EXPECT_EQ(s.hard->activeSelf(), c.diff == LevelDifficulty::Hard);
    }
}

TEST_F(LevelSettings, EasyAtEightyPercentSlowsTheGameClock) {
    prefs().setString(PlayerPrefKeys::CUR_LEVEL_KEY, "GDNEASY");
    level(80, 100, 110);
    frame();
    // Read after the first frame, when the slower speed is already in force.
    const float before = engine::Time::time();
    frames(60);
    // Sixty frames are one real second, which at 80 percent counts as 0.8 on the game clock.
    EXPECT_NEAR(engine::Time::time() - before, 0.8f, 1e-3f);
}

TEST_F(LevelSettings, AnUnknownDifficultyHidesEverySetAndKeepsTheSpeed) {
    Sets s = level(80, 100, 110);
    frame();
    auto* d = engine::World::current().findObjectOfType<DifficultyController>();
    // With no key stored the level has started as Easy. The cast makes a value that matches none
    // of the three difficulties.
    d->SetLevelDifficulty(static_cast<LevelDifficulty>(7));
    EXPECT_FALSE(s.easy->activeSelf());
    EXPECT_FALSE(s.normal->activeSelf());
    EXPECT_FALSE(s.hard->activeSelf());
    // Still the factor that Easy set at the start; the unknown value changes the objects only.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.8f);
    // An empty set is fine.
    DifficultyObjects none;
    none.EnableObjects();
    none.DisableObjects();
}

TEST_F(LevelSettings, DifficultySetsReadFromFilesRefuseStrayKeys) {
    engine::PlainContext ctx;
    DifficultyObjects d;
    EXPECT_TRUE(
        engine::FieldCodec<DifficultyObjects>::fromJson(d, {{"diffObjs", nlohmann::json::array()}}, ctx));
    // The list may be left out altogether; only a key the type does not know is refused.
    EXPECT_TRUE(engine::FieldCodec<DifficultyObjects>::fromJson(d, nlohmann::json::object(), ctx));
    EXPECT_FALSE(
        engine::FieldCodec<DifficultyObjects>::fromJson(d, {{"objs", nlohmann::json::array()}}, ctx));
    // The error names the stray key, so that the mistake can be found in the file.
    EXPECT_NE(ctx.error().find("objs"), std::string::npos);
}

TEST_F(LevelSettings, StoredQualityPicksSceneryAndCameraEffects) {
    const struct {
        int quality;  // -1: nothing stored
        bool high, low, pp;
        engine::AntialiasingMode aa;
    } cases[] = {
        {-1, false, true, false, engine::AntialiasingMode::None},
        {0, false, true, false, engine::AntialiasingMode::None},
        {1, false, true, false, engine::AntialiasingMode::None},
        {2, true, false, true, engine::AntialiasingMode::None},
        {3, true, false, true, engine::AntialiasingMode::FastApproximate},
        // Out of range: the scene stays as built (both sets on, the layer as the scene has it).
        {7, true, true, true, engine::AntialiasingMode::FastApproximate},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quality);
        engine::Engine::instance().reset();
        prefs_ = engine::PreferenceStore::inMemory();
        engine::PreferenceStore::setCurrent(prefs_.get());
        // For -1 nothing is written, and the result has to match that of 0.
        if (c.quality >= 0) prefs().setInt(PlayerPrefKeys::QUALITY, c.quality);
        SceneObject* high = SceneObject::create("High");
        SceneObject* low = SceneObject::create("Low");
        SceneObject* camObj = SceneObject::create("Main Camera");
        auto* cam = camObj->addComponent<engine::Camera>();
        // As the out-of-range row shows, a new layer is enabled and uses FastApproximate. Low
        // quality therefore has to switch it off, and quality 2 has to clear the antialiasing
        // while keeping the layer on.
        auto* pp = camObj->addComponent<engine::PostProcessLayer>();
        SceneObject* o = SceneObject::create("Graphics");
        o->setActive(false);
        auto* g = o->addComponent<GraphicController>();
        g->highObjects = {high};
        g->lowObjects = {low};
        g->mainCamera = cam;
        o->setActive(true);
        frame();
        EXPECT_EQ(high->activeSelf(), c.high);
        EXPECT_EQ(low->activeSelf(), c.low);
        EXPECT_EQ(pp->enabled(), c.pp);
        EXPECT_EQ(pp->antialiasing, c.aa);
    }
}

TEST_F(LevelSettings, ACameraWithoutEffectsGetsItsSwitches) {
    prefs().setInt(PlayerPrefKeys::QUALITY, 3);
    SceneObject* camObj = SceneObject::create("Main Camera");
    auto* cam = camObj->addComponent<engine::Camera>();
    SceneObject* o = SceneObject::create("Graphics");
    o->setActive(false);
    // Only the camera is set: both object lists stay empty and the camera has no effects layer
    // yet.
    o->addComponent<GraphicController>()->mainCamera = cam;
    o->setActive(true);
    frame();
    // Looked up after the frame, because the controller's start is what adds the layer.
    auto* pp = camObj->getComponent<engine::PostProcessLayer>();
    ASSERT_TRUE(pp);
    EXPECT_TRUE(pp->enabled());
    EXPECT_EQ(pp->antialiasing, engine::AntialiasingMode::FastApproximate);
}

}  // namespace
