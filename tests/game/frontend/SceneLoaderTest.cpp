/*
 * Runs SceneLoader against two small scenes written to a temporary folder. SetUp writes the files
 * and points the global SceneManager at them; a test then loads Menu2 and asks the loader found
 * there for Game4. The load starts some frames after the request, so tests step frames until
 * currentLoad() exists, wait for its parse and step again to let the scene change.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/AsyncLoad.h"
#include "engine/data/SceneManager.h"
#include "game/frontend/SceneLoader.h"
#include "support/EngineFixture.h"

namespace {

// Two scenes that both carry a loader, as the menu and a level scene entered again can.
class SceneLoaderFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        static std::atomic<int> n{0};
        // The process id separates test programs running at the same time, and the counter
        // separates tests within one process, so no two share a folder.
        root = std::filesystem::temp_directory_path() /
               ("tonvia-loader-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
        std::filesystem::create_directories(root / "scenes");
        write("build.json", R"({"scenes": ["scenes/Menu2.json", "scenes/Game4.json"]})");
        const char* loader =
            R"({"id": "loader", "name": "LoadScene", "components": [{"type": "SceneLoader"}]})";
        write("scenes/Menu2.json", std::string(R"({"name": "Menu2", "objects": [)") + loader + "]}");
        write("scenes/Game4.json",
              std::string(R"({"name": "Game4", "objects": [{"id": "track", "name": "Track"}, )") + loader +
                  "]}");
        engine::SceneManager::instance().setContentRoot(root);
    }
    // The engine is torn down while the scene files still exist, and the manager gets its usual
    // root back before the folder is deleted, so it is not left pointing at a missing directory.
    void TearDown() override {
        EngineFixture::TearDown();
        engine::SceneManager::instance().setContentRoot(TONVIA_CONTENT_DIR);
        std::filesystem::remove_all(root);
    }
    void write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }
    std::string activeScene() const { return engine::SceneManager::instance().activeScene().name(); }

    std::filesystem::path root;
};

TEST_F(SceneLoaderFixture, LoadSceneChangesSceneAndTheLoaderStays) {
    // Set away from 1 so that the loader's reset can be seen. The same is done again before the
    // second load, to catch the reset made by the copy in Game4.
    engine::Time::setTimeScale(0.5f);
    ASSERT_TRUE(engine::SceneManager::instance().loadScene("Menu2"));
    ASSERT_TRUE(SceneLoader::instance);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1) << "a loader's creation resets the time scale";
    frame();
    EXPECT_EQ(SceneLoader::skinEquipped, "Normal");
    SceneLoader* first = SceneLoader::instance.get();

    engine::Time::setTimeScale(0.5f);
    first->loadScene("Game4");
    EXPECT_EQ(first->levelName, "Game4");
    EXPECT_EQ(first->calls, (std::vector<ServiceCall>{{"loadScene", {"Game4"}}}));
    EXPECT_FALSE(first->currentLoad()) << "the overlay fades in before the load begins";
    // Gives the overlay time to fade in, after which the load must exist.
    frames(10);
    ASSERT_TRUE(first->currentLoad());
    // Waiting for the parse keeps the test independent of disk and thread speed. The two frames
    // after it let the load finish and the scene become active.
    first->currentLoad()->waitForParse();
    frames(2);
    EXPECT_TRUE(first->currentLoad()->isDone());
    EXPECT_EQ(activeScene(), "Game4");
    EXPECT_EQ(SceneLoader::instance.get(), first) << "the loader outlives the scene change";
    EXPECT_EQ(engine::World::current().findObjectsOfType<SceneLoader>().size(), 1u)
        << "the level's own copy removed itself";
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1) << "the copy still reset the time scale";
    EXPECT_NE(engine::World::current().find("Track"), nullptr);
}

TEST_F(SceneLoaderFixture, LoadLevelIsRecordedAndLoads) {
    ASSERT_TRUE(engine::SceneManager::instance().loadScene("Menu2"));
    SceneLoader::instance->LoadLevel("Game4");
    // Comparing the whole list shows that LoadLevel records one call under its own name and does
    // not also record a loadScene call.
    EXPECT_EQ(SceneLoader::instance->calls, (std::vector<ServiceCall>{{"LoadLevel", {"Game4"}}}));
    frames(10);
    ASSERT_TRUE(SceneLoader::instance->currentLoad());
    SceneLoader::instance->currentLoad()->waitForParse();
    frames(2);
    EXPECT_EQ(activeScene(), "Game4");
}

TEST_F(SceneLoaderFixture, NoLoaderMeansNoInstance) {
    // instance is static, so this also checks that no loader from an earlier test is still seen
    // through it.
    EXPECT_FALSE(SceneLoader::instance);
    ASSERT_TRUE(engine::SceneManager::instance().loadScene("Menu2"));
    // Destroys the loader's whole object. The instance is read a frame later and must then test
    // false, with nobody having cleared it by hand.
    engine::destroy(SceneLoader::instance.get() ? &SceneLoader::instance->sceneObject() : nullptr);
    frame();
    EXPECT_FALSE(SceneLoader::instance);
}

}  // namespace
