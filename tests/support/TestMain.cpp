#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "game/GameTypes.h"
#include "sdk/desktop/DesktopTypes.h"
#include "sdk/testing/TestDoubleTypes.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Every library type, as the programs register them at start.
    registerGameTypes();
    sdk::registerDesktopTypes();
    sdk::registerTestDoubleTypes();
    return RUN_ALL_TESTS();
}
