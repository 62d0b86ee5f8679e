/*
 * Checks how a player's data folder is chosen: an absolute first path wins, an unusable one gives
 * way to the home path, and with neither the result is empty.
 */
#include <gtest/gtest.h>

#include "engine/prefs/DataFolder.h"

TEST(DataFolder, ARelativeXdgDataHomeIsIgnored) {
    EXPECT_EQ(engine::DataFolder::forPlayer("/x/data", "/home/p"), "/x/data/tonvia");
    EXPECT_EQ(engine::DataFolder::forPlayer("rel/data", "/home/p"), "/home/p/.local/share/tonvia");
    EXPECT_EQ(engine::DataFolder::forPlayer("", "/home/p"), "/home/p/.local/share/tonvia");
    EXPECT_EQ(engine::DataFolder::forPlayer(nullptr, "/home/p"), "/home/p/.local/share/tonvia");
}

TEST(DataFolder, NoHomeAndNoXdgDataHomeIsNoFolderNotTheCurrentOne) {
    EXPECT_EQ(engine::DataFolder::forPlayer(nullptr, nullptr), "");
    // A relative home is refused too.
    EXPECT_EQ(engine::DataFolder::forPlayer("rel", "also/rel"), "");
}
