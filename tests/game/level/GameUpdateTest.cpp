/*
 * Checks how GameUpdate opens levels from stored progress. Each test seeds percentages or unlock
 * flags in an in-memory store that the fixture makes current, runs one pass of the component, then
 * reads the flags back, with a missing flag counting as 0. Seeding has to come before the pass.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/level/GameUpdate.h"
#include "game/progress/PlayerPrefKeys.h"
#include "support/EngineFixture.h"

using K = PlayerPrefKeys;

namespace {

class GameUpdateTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        prefs = engine::PreferenceStore::inMemory();
        engine::PreferenceStore::setCurrent(prefs.get());
    }
    void TearDown() override {
        // The engine is torn down while the store is still current and alive. The raw pointer is
        // cleared before the fixture's unique_ptr frees the store.
        EngineFixture::TearDown();
        engine::PreferenceStore::setCurrent(nullptr);
    }
    void pass() {
        engine::SceneObject::create("Unlock")->addComponent<GameUpdate>();
        frame();
    }
    int unlocked(const std::string& level) const { return prefs->getInt(level + K::UNLOCK_KEY, 0); }
    std::unique_ptr<engine::PreferenceStore> prefs;
};

TEST_F(GameUpdateTest, FirstTwoAlwaysOpenNothingElseAtFirst) {
    pass();
    EXPECT_EQ(unlocked(K::BEGINNING), 1);
    EXPECT_EQ(unlocked(K::GARDEN), 1);
    EXPECT_EQ(unlocked(K::DREAM), 0);
    EXPECT_FALSE(prefs->hasKey(K::DREAM + K::UNLOCK_KEY)) << "nothing is locked by writing 0";
}

TEST_F(GameUpdateTest, EachLevelAtOneHundredOnAnyDifficultyOpensTheNext) {
    prefs->setInt(K::PERCENT_KEY + K::GARDEN + K::DIFF_HARD, 100);
    // 99 sits just under the threshold, so Fairytale stays shut, yet Fairytale's own 100 still
    // opens Cube.
    prefs->setInt(K::PERCENT_KEY + K::DREAM + K::DIFF_EASY, 99);
    prefs->setInt(K::PERCENT_KEY + K::FAIRYTALE + K::DIFF_NORMAL, 100);
    pass();
    EXPECT_EQ(unlocked(K::DREAM), 1);
    EXPECT_EQ(unlocked(K::FAIRYTALE), 0) << "Dream at 99 opens nothing";
    EXPECT_EQ(unlocked(K::CUBE), 1) << "each pair is judged on its own";
}

TEST_F(GameUpdateTest, NeverLocksAgain) {
    prefs->setInt(K::DREAM + K::UNLOCK_KEY, 1);
    pass();
    EXPECT_EQ(unlocked(K::DREAM), 1);
}

}  // namespace
