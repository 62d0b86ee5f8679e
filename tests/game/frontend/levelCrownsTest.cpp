/*
 * Loads a menu of level cards from generated JSON and checks that a card whose scene cannot be
 * loaded is shown as unavailable and cannot be played. SetUp writes the build list, one real level
 * scene and a menu with three cards, then points the global SceneManager at that folder. The test
 * loads the menu, reads each card's state and the errors logged on the way, and finally changes
 * the lock state to see how it combines with availability.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "game/frontend/levelCrowns.h"
#include "support/EngineFixture.h"

namespace {

// A menu with three cards: Beginning's scene is built, Garden's is listed but its file is gone,
// Dream's is not listed at all.
class LevelCardFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        static std::atomic<int> n{0};
        root = std::filesystem::temp_directory_path() /
               ("tonvia-cards-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
        std::filesystem::create_directories(root / "scenes");
        // Game2 is listed here but its file is not written. The expected errors show the names the
        // cards look up: Game2 for Garden, and for Dream a scene also called Dream.
        write("build.json", R"({"scenes": ["scenes/Menu2.json", "scenes/Game4.json", "scenes/Game2.json"]})");
        write("scenes/Game4.json", R"({"name": "Game4", "objects": []})");
        std::string objects;
        const char* names[] = {"Beginning", "Garden", "Dream"};
        for (int i = 0; i < 3; ++i) {
            std::string id = "card" + std::to_string(i);
            if (i) objects += ", ";
            // Each pass adds three objects: the card, a Play child with a button, and an inactive
            // Off child. For i = 1 these have the ids card1, card1Play and card1Off. The card
            // refers to its Off object before that object appears in the list, so references have
            // to be resolved across the whole scene.
            objects += R"({"id": ")" + id + R"(", "name": ")" + names[i] +
                       R"(", "components": [{"type": "levelCrowns", "level": )" + std::to_string(i) +
                       R"(, "unavailable": {"ref": ")" + id + R"(Off"}}]}, )" + R"({"id": ")" + id +
                       R"(Play", "name": "Play", "parent": ")" + id +
                       R"(", "components": [{"type": "Button"}]}, )" + R"({"id": ")" + id +
                       R"(Off", "name": "Off", "parent": ")" + id + R"(", "active": false})";
        }
        write("scenes/Menu2.json", R"({"name": "Menu2", "objects": [)" + objects + "]}");
        engine::SceneManager::instance().setContentRoot(root);
    }
    // The engine goes first and the root is restored before the folder is removed, so no live
    // scene or manager setting refers to deleted files.
    void TearDown() override {
        EngineFixture::TearDown();
        engine::SceneManager::instance().setContentRoot(TONVIA_CONTENT_DIR);
        std::filesystem::remove_all(root);
    }
    void write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }
    // Returns null when the object or its component is missing. The test asserts on this for all
    // three cards before it uses the result directly.
    levelCrowns* card(const char* name) {
        engine::SceneObject* o = engine::World::current().find(name);
        return o ? o->getComponent<levelCrowns>() : nullptr;
    }

    std::filesystem::path root;
};

TEST_F(LevelCardFixture, ACardWhoseSceneIsMissingIsUnavailableWithOneError) {
    // Starts before the scene is loaded, so errors logged while the cards are being created are
    // captured too.
    engine::LogCapture log;
    ASSERT_TRUE(engine::SceneManager::instance().loadScene("Menu2"));
    // Several frames are run so that an error repeated per frame would push the count above two.
    frames(3);
    struct Case {
        const char* card;
        bool available;
    };
    for (Case c : {Case{"Beginning", true}, Case{"Garden", false}, Case{"Dream", false}}) {
        SCOPED_TRACE(c.card);
        levelCrowns* k = card(c.card);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->available(), c.available);
        // The scene text gives no value for levelBtn, so the card must have found the button on
        // its Play child by itself.
        ASSERT_TRUE(k->levelBtn);
        EXPECT_EQ(k->levelBtn->interactable, c.available) << "an unavailable card cannot be played";
        ASSERT_TRUE(k->unavailable);
        EXPECT_EQ(k->unavailable->activeSelf(), !c.available);
    }
    std::vector<std::string> errors;
    for (const auto& line : log.lines())
        if (line.level == engine::LogLevel::Error) errors.push_back(line.msg);
    // Stops the test on a wrong count, because the lines below index into the list. They also
    // expect the errors in the order of the cards.
    ASSERT_EQ(errors.size(), 2u) << "one error per unavailable card, none per frame";
    EXPECT_NE(errors[0].find("'/Garden': scene 'Game2' is not in this build"), std::string::npos)
        << errors[0];
    EXPECT_NE(errors[1].find("'/Dream': scene 'Dream' is not in this build"), std::string::npos) << errors[1];

    // Unlocking an unavailable card (a reward, the lock rule) still leaves it unplayable.
    card("Garden")->SetLockState(false);
    // A card can be played when it is both unlocked and available. Garden fails on availability,
    // while Beginning follows its lock state in both directions.
    EXPECT_FALSE(card("Garden")->levelBtn->interactable);
    card("Beginning")->SetLockState(true);
    EXPECT_FALSE(card("Beginning")->levelBtn->interactable);
    card("Beginning")->SetLockState(false);
    EXPECT_TRUE(card("Beginning")->levelBtn->interactable);
}

}  // namespace
