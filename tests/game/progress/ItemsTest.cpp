/*
 * Checks that ItemData takes cube and heart counts from the current store at each use, falls back
 * to 15 and 2, and shows the same numbers through the static registry.
 */
#include <gtest/gtest.h>

#include "engine/core/LoadContext.h"
#include "engine/core/StaticRegistry.h"
#include "game/progress/ItemData.h"
#include "tests/game/progress/EconomyFixture.h"

namespace {

class Items : public EconomyFixture {};

TEST_F(Items, EmptyStoreHoldsTheDefaultsAndWritesNothing) {
    EXPECT_EQ(ItemData::cubeQty(), 15);
    EXPECT_EQ(ItemData::heartQty(), 2);
    EXPECT_EQ(ItemData::cubeMaxRefillAmount, 15);
    EXPECT_TRUE(prefs->entries().empty());
}

TEST_F(Items, CountsAreReadAtEveryUse) {
    prefs->setInt(PlayerPrefKeys::CUBES, 0);
    prefs->setInt(PlayerPrefKeys::HEARTS, 27);
    EXPECT_EQ(ItemData::cubeQty(), 0);
    EXPECT_EQ(ItemData::heartQty(), 27);
    // Text is not converted, even when it holds digits.
    prefs->setString(PlayerPrefKeys::CUBES, "9");
    EXPECT_EQ(ItemData::cubeQty(), 15) << "a key of another kind reads as the default";
}

TEST_F(Items, ReadableByNameForTheSimulator) {
    // Only hearts are stored, so the list below covers both a stored count and a default one.
    prefs->setInt(PlayerPrefKeys::HEARTS, 4);
    const std::pair<const char*, int> fields[] = {
        {"ItemData.cubeQty", 15},
        {"ItemData.heartQty", 4},
        {"ItemData.defaultCubeAmount", 15},
        {"ItemData.defaultHeartAmount", 2},
        {"ItemData.cubeMaxRefillAmount", 15},
    };
    for (const auto& [name, value] : fields) {
        SCOPED_TRACE(name);
        const auto* f = engine::StaticRegistry::findField(name);
        // Stops here on an unknown name, since the pointer is used next.
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->get(), value);
        // An empty setter is what makes a registered field read-only.
        EXPECT_FALSE(f->set) << "counts change through the store, not by assignment";
    }
}

}  // namespace
