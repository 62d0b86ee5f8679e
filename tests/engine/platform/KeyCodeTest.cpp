/*
 * Checks that keyCodeName and keyCodeFromName undo each other across the key values, and pins down
 * which strings name a key and which give nullopt.
 */
#include <gtest/gtest.h>

#include "engine/platform/KeyCode.h"

namespace engine {
namespace {

TEST(KeyCode, EveryKeyRoundTripsThroughItsName) {
    // Count is the exclusive end of the range. Its name is "None", which does not parse back, so
    // it could not pass the round trip.
    for (int i = 1; i < static_cast<int>(KeyCode::Count); ++i) {
        auto k = static_cast<KeyCode>(i);
        SCOPED_TRACE(std::string(keyCodeName(k)));
        EXPECT_EQ(keyCodeFromName(keyCodeName(k)), k);
    }
}

struct NameCase {
    const char* name;
    std::optional<KeyCode> key;
};

TEST(KeyCode, TheGamesKeysGoByTheirScriptNames) {
    const NameCase cases[] = {
        {"UpArrow", KeyCode::UpArrow},
        {"Space", KeyCode::Space},
        {"Escape", KeyCode::Escape},
        {"F11", KeyCode::F11},
        {"LeftControl", KeyCode::LeftControl},
        {"LeftAlt", KeyCode::LeftAlt},
        {"uparrow", std::nullopt},
        {"None", std::nullopt},
        {"", std::nullopt},
        {"Count", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keyCodeFromName(c.name), c.key);
    }
    EXPECT_EQ(keyCodeName(KeyCode::Count), "None");
}

}  // namespace
}  // namespace engine
