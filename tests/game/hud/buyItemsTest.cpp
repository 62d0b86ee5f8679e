/*
 * Checks that the shop's grants add 15 cubes or 8 hearts to the stored counts, stop at the largest
 * int and refresh the right HUD. Each test creates a shop component, changes the store around it
 * and calls the grant methods directly. The cube count is mirrored in a static and the heart count
 * in the instance, so both are compared with the store.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "game/hud/UIController.h"
#include "game/hud/buyItems.h"
#include "game/progress/ItemData.h"
#include "tests/game/progress/EconomyFixture.h"

namespace buyItemsTest {
// Stands in for the legacy HUD, which lives in a namespace of its own.
class UIManager : public engine::Behaviour {
public:
    // The shop cannot know this type, which exists only in the test, so it has to reach
    // RefreshItems through the operation registered here under that name.
    static void describe(engine::TypeBuilder<UIManager>& t) {
        t.op("RefreshItems", &UIManager::RefreshItems);
    }
    void RefreshItems() { ++refreshes; }
    int refreshes = 0;
};
}  // namespace buyItemsTest

TONVIA_TEST_COMPONENT(buyItemsTest::UIManager);

namespace {

class BuyItems : public EconomyFixture {
protected:
    // The fallback of -1 keeps a missing key from passing as a stored 0.
    int hearts() const { return prefs->getInt(PlayerPrefKeys::HEARTS, -1); }
};

TEST_F(BuyItems, GrantsAddToTheCountHeldAtTheGrant) {
    setCubes(10);
    prefs->setInt(PlayerPrefKeys::HEARTS, 1);
    auto* shop = engine::SceneObject::create("Shop")->addComponent<buyItems>();
    // From here the store differs from what the shop saw when it was created. Grants built on the
    // old counts would give 25 and 9 instead of 9 + 15 = 24 and 0 + 8 = 8.
    setCubes(9);  // a run started after the shop was created
    prefs->setInt(PlayerPrefKeys::HEARTS, 0);
    shop->addCube();
    shop->addHearts();
    EXPECT_EQ(cubes(), 24) << "the cube spent in between stays spent";
    EXPECT_EQ(hearts(), 8);
    EXPECT_EQ(buyItems::cubeQty, 24);
    EXPECT_EQ(shop->heartQty, 8);
}

TEST_F(BuyItems, FreshInstallGrantsOnTopOfTheDefaults) {
    // A grant must add what it says to the 15 cubes and 2 hearts a new player is shown.
    buyItems::cubeQty = -1;
    // Creation must replace the -1 put into the static above, which shows that the default was
    // really read and not left by an earlier test.
    auto* shop = engine::SceneObject::create("Shop")->addComponent<buyItems>();
    EXPECT_EQ(buyItems::cubeQty, ItemData::defaultCubeAmount) << "read as held, not as 0";
    EXPECT_EQ(shop->heartQty, ItemData::defaultHeartAmount);
    EXPECT_TRUE(prefs->entries().empty()) << "creation writes nothing";
    shop->addCube();
    shop->addHearts();
    EXPECT_EQ(cubes(), ItemData::defaultCubeAmount + 15);
    EXPECT_EQ(hearts(), ItemData::defaultHeartAmount + 8);
    shop->addCube();
    EXPECT_EQ(cubes(), ItemData::defaultCubeAmount + 30) << "the next grant builds on the stored count";
}

TEST_F(BuyItems, CountNearTheTopStopsAtTheLargestValue) {
    // Adding 15 would pass the largest int by 8, so a plain addition would overflow.
    setCubes(2147483640);
    engine::SceneObject::create("Shop")->addComponent<buyItems>()->addCube();
    EXPECT_EQ(cubes(), 2147483647);
}

TEST_F(BuyItems, RefreshesTheHudItSelects) {
    auto* level = engine::SceneObject::create("Level");
    auto* cubeText = engine::SceneObject::create("Cubes")->addComponent<engine::Text>();
    auto* hud = level->addComponent<UIController>();
    hud->cubeText1 = cubeText;
    auto* shop = level->addComponent<buyItems>();
    shop->addCube();
    EXPECT_EQ(cubeText->text(), "30");

    auto* legacyLevel = engine::SceneObject::create("LegacyLevel");
    auto* legacy = legacyLevel->addComponent<buyItemsTest::UIManager>();
    auto* legacyShop = legacyLevel->addComponent<buyItems>();
    // Switches the shop from UIController, used with the flag at its default above, to the legacy
    // HUD.
    legacyShop->isUpdateScripts = false;
    legacyShop->addHearts();
    EXPECT_EQ(legacy->refreshes, 1);
    EXPECT_EQ(cubeText->text(), "30") << "only the selected HUD";
}

TEST_F(BuyItems, PanelsOpen) {
    auto* shop = engine::SceneObject::create("Shop")->addComponent<buyItems>();
    auto* cubePanel = engine::SceneObject::create("CubePanel");
    auto* heartPanel = engine::SceneObject::create("HeartPanel");
    cubePanel->setActive(false);
    heartPanel->setActive(false);
    shop->cubePanel = cubePanel;
    shop->heartPanel = heartPanel;
    shop->CubePanel();
    EXPECT_TRUE(cubePanel->activeSelf());
    EXPECT_FALSE(heartPanel->activeSelf());
    shop->HeartPanel();
    EXPECT_TRUE(heartPanel->activeSelf());
}

}  // namespace
