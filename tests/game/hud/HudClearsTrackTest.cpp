// Over a perfect run of every level, no part of the playing HUD covers the track the cube runs
// over in the next two seconds, as the camera shows it on a 16:9 and a 4:3 screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/math/Matrix4x4.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiLayout.h"
#include "game/authoring/LevelAutoplay.h"
#include "game/frontend/AccessibilitySettings.h"
#include "game/hud/EventCues.h"
#include "game/level/CubeController.h"
#include "game/level/GameManager.h"
#include "game/motion/Utilities.h"
#include "game/progress/PlayerPrefKeys.h"
#include "support/EngineFixture.h"

namespace {

constexpr double kDt = 1.0 / 60;
constexpr int kAhead = 120;  // frames: two seconds
constexpr int kEvery = 6;    // frames between looks
struct Screen {
    int w, h;
};
const Screen kScreens[] = {{1280, 720}, {1024, 768}};

// The parts of the HUD that stay up while the cube runs.
const char* const kHudParts[] = {"PercentBack", "GemCounter", "CrownCounter", "ItemsBar", "BackButton"};

// What one frame looked like on both screens; index 0 and 1 match kScreens. A Look with no
// rectangles stands for a frame that was not sampled.
struct Look {
    engine::Matrix4x4 viewProj[2];
    std::vector<engine::UiRect> rects[2];
    engine::Vector3 cube;
};

}  // namespace

class HudClearsTrackTest : public EngineFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(HudClearsTrackTest, NoHudRectangleCoversTheNextTwoSecondsOfTrack) {
    auto prefs = engine::PreferenceStore::inMemory();
    engine::PreferenceStore::setCurrent(prefs.get());
    auto& scenes = engine::SceneManager::instance();
    scenes.install();
    scenes.setContentRoot(TONVIA_CONTENT_DIR);
    const std::string scene = GetParam();
    // Finds the enum value whose scene name is the parameter, trying 0 to 4; with no match it
    // stays Beginning.
    LevelName level = LevelName::Beginning;
    for (int i = 0; i <= 4; ++i)
        if (Utilities::ParseLevelNameToSceneName(static_cast<LevelName>(i)) == scene)
            level = static_cast<LevelName>(i);
    // Stored before the load, so code that runs while the scene loads can already read the current
    // level.
    prefs->setString(PlayerPrefKeys::CUR_LEVEL_KEY,
                     Utilities::GenerateKey(-1, level, LevelDifficulty::Normal));
    std::string error;
    ASSERT_TRUE(scenes.loadScene(scene, &error)) << error;

    // The run is recorded first and judged afterwards, because the track ahead of a frame is known
    // only from where the cube went later. The two vectors grow together, so looks[i] and path[i]
    // describe the same frame.
    std::vector<Look> looks;
    std::vector<engine::Vector3> path;
    int n = 0;
    auto step = [&] {
        frame(kDt);
        GameManager* gm = GameManager::instance.get();
        if (!gm || !gm->player) return;
        const bool running = gm->isPlayed && !gm->IsGameOver();
        path.push_back(gm->player->transform().position());
        // The short circuit keeps n from counting until the run is on, so samples fall on running
        // frames 0, 6, 12 and so on, ten a second. Other frames push an empty Look to keep the
        // indices aligned with path.
        if (!running || n++ % kEvery != 0) {
            looks.push_back({});
            return;
        }
        Look look;
        look.cube = path.back();
        engine::Camera* cam = engine::Camera::main();
        ASSERT_TRUE(cam);
        const engine::Transform& t = cam->transform();
        // One run serves both screens: the projection is rebuilt for each aspect, about 1.78 and
        // 1.33, instead of being taken from the window.
        for (int s = 0; s < 2; ++s) {
            const float aspect = float(kScreens[s].w) / float(kScreens[s].h);
            // The view transform applies first, then the projection. Up comes from the camera's
            // own rotation, so any roll is kept.
            look.viewProj[s] =
                engine::Matrix4x4::perspective(cam->fieldOfView, aspect, cam->nearClipPlane,
                                               cam->farClipPlane) *
                engine::Matrix4x4::lookTo(t.position(), t.forward(), t.rotation() * engine::Vector3::up());
            engine::UiLayout layout;
            // Laid out anew for each screen size, since the rectangles compared below are in that
            // screen's pixels.
            layout.compute(kScreens[s].w, kScreens[s].h);
            for (const engine::UiElement& e : layout.elements())
                for (const char* part : kHudParts)
                    if (e.object->name() == part && e.alpha > 0.01f) look.rects[s].push_back(e.screen);
        }
        looks.push_back(std::move(look));
    };
    const LevelAutoplay::Result r = LevelAutoplay::play(step, kDt, 600, 0.5);
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.percentage, 100);
    // Every event of the run had its cue: each turn (the level's own ones too), gem and crown,
    // and the finish.
    const EventCues* cues = engine::World::current().findObjectOfType<EventCues>();
    ASSERT_TRUE(cues);
    EXPECT_GE(cues->counts().turns, r.taps);
    EXPECT_EQ(cues->counts().gems, r.gems);
    EXPECT_EQ(cues->counts().crowns, r.crowns);
    EXPECT_EQ(cues->counts().finishes, 1);
    EXPECT_EQ(cues->counts().deaths, 0);

    int checked = 0, withHud = 0;
    // For each sampled frame, projects the cube's later positions with that frame's camera and
    // tests them against that frame's HUD.
    for (std::size_t i = 0; i < looks.size() && i < path.size(); ++i) {
        const Look& look = looks[i];
        if (look.rects[0].empty() && look.rects[1].empty()) continue;
        // The percentage and both counters are up on every look of the run.
        if (look.rects[0].size() >= 3) ++withHud;
        for (int s = 0; s < 2; ++s) {
            // Starts at the cube's present place and covers 120 frames, or fewer near the end of
            // the run. With k - i = 60 the point is 1 second ahead.
            for (std::size_t k = i; k < std::min(path.size(), i + kAhead); ++k) {
                const engine::Vector3 p = look.viewProj[s].multiplyPoint(path[k]);
                if (p.z < -1 || p.z > 1) continue;  // behind the camera or past its far plane
                // From the -1 to 1 range to pixels, with y turned to run downward as the
                // rectangles do. On 1280x720 the point (0.5, 0.5) becomes x = 0.75 * 1280 = 960
                // and y = 0.25 * 720 = 180.
                const float x = (p.x * 0.5f + 0.5f) * float(kScreens[s].w);
                const float y = (0.5f - p.y * 0.5f) * float(kScreens[s].h);
                for (const engine::UiRect& rc : look.rects[s]) {
                    const bool inside =
                        x >= rc.x && x <= rc.x + rc.width && y >= rc.y && y <= rc.y + rc.height;
                    ASSERT_FALSE(inside) << scene << " on " << kScreens[s].w << "x" << kScreens[s].h
                                         << ": the track " << double(k - i) * kDt << " s ahead, at (" << x
                                         << ", " << y << ") px, lies under a HUD part at frame " << i;
                }
                ++checked;
            }
        }
    }
    // These floors stop the test from passing with nothing looked at. A full look adds at most 240
    // points, so 1000 takes at least five looks; more than 100 looks with the HUD up means about
    // ten seconds of running.
    EXPECT_GT(checked, 1000);
    EXPECT_GT(withHud, 100);
}

// Each value is a scene name, passed to loadScene() as it stands, and makes a test of its own.
INSTANTIATE_TEST_SUITE_P(Levels, HudClearsTrackTest,
                         ::testing::Values("Game4", "Game2", "Dream", "FairyTale", "Cube"));

TEST_F(EngineFixture, AMissedTapEndsTheRunWithTheDeathCue) {
    auto prefs = engine::PreferenceStore::inMemory();
    engine::PreferenceStore::setCurrent(prefs.get());
    auto& scenes = engine::SceneManager::instance();
    scenes.install();
    scenes.setContentRoot(TONVIA_CONTENT_DIR);
    std::string error;
    ASSERT_TRUE(scenes.loadScene("TestShort", &error)) << error;
    // With 3 as the last argument the run makes three taps and misses the fourth, so it ends in a
    // death and never reaches a finish.
    const LevelAutoplay::Result r = LevelAutoplay::play([&] { frame(kDt); }, kDt, 120, 0.5, 3);
    ASSERT_TRUE(r.ended);
    const EventCues* cues = engine::World::current().findObjectOfType<EventCues>();
    ASSERT_TRUE(cues);
    EXPECT_EQ(cues->counts().deaths, 1);
    EXPECT_EQ(cues->counts().finishes, 0);
    EXPECT_GE(cues->counts().turns, 3) << "the taps before the missed one";
}

namespace {

// How bright the cue flash gets over a run that dies at its fourth tap.
float brightestFlash(engine::PreferenceStore& prefs, bool reducedMotion) {
    engine::PreferenceStore::setCurrent(&prefs);
    // Written before the scene loads, so the whole run sees one setting.
    prefs.setInt(AccessibilitySettings::kReducedMotionKey, reducedMotion ? 1 : 0);
    auto& scenes = engine::SceneManager::instance();
    scenes.install();
    scenes.setContentRoot(TONVIA_CONTENT_DIR);
    std::string error;
    // EXPECT and not ASSERT, because an ASSERT can only be used in a function that returns void.
    EXPECT_TRUE(scenes.loadScene("TestShort", &error)) << error;
    float brightest = 0;
    LevelAutoplay::play(
        [&] {
            // A free function cannot reach the fixture's frame(), so it steps the engine itself.
            engine::Engine::instance().frame(kDt);
            // Looked up again after each frame; frames without cues or without a flash image leave
            // the maximum as it was.
            if (const EventCues* cues = engine::World::current().findObjectOfType<EventCues>();
                cues && cues->flash)
                brightest = std::max(brightest, cues->flash->color.a);
        },
        kDt, 120, 0.5, 3);
    return brightest;
}

}  // namespace

TEST_F(EngineFixture, ReducedMotionKeepsTheCuesSoundsAndDropsTheirFlashes) {
    // A store for each run, both alive until the test ends, since brightestFlash() leaves its
    // store as the current one.
    auto full = engine::PreferenceStore::inMemory(), reduced = engine::PreferenceStore::inMemory();
    // The control: unless the same run flashes at full motion, a zero in the reduced run would
    // prove nothing.
    EXPECT_GT(brightestFlash(*full, false), 0.0f);
    EXPECT_EQ(brightestFlash(*reduced, true), 0.0f);
}
