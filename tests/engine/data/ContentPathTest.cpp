#include <gtest/gtest.h>

#include <string>

#include "engine/data/ContentPath.h"

using engine::ContentPath;

namespace {

struct PathCase {
    const char* in;
    const char* out;  // nullptr: refused
    const char* why;  // a word the refusal must contain
};

class AssetPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(AssetPath, NormalizesOrRefuses) {
    const PathCase& c = GetParam();
    std::string out, error;
    bool ok = ContentPath::normalize(c.in, out, error);
    if (c.out) {
        EXPECT_TRUE(ok) << error;
        EXPECT_EQ(out, c.out);
    } else {
        EXPECT_FALSE(ok) << "accepted as " << out;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
}

INSTANTIATE_TEST_SUITE_P(Asset, AssetPath,
                         ::testing::Values(PathCase{"materials/Line", "materials/Line", ""},
                                           PathCase{"./materials//Line", "materials/Line", ""},
                                           PathCase{"effects/old/../Landing", "effects/Landing", ""},
                                           // Climbing and coming back down stays inside.
                                           PathCase{"a/../../content/x", nullptr, "leaves content/"},
                                           PathCase{"../x", nullptr, "leaves content/"},
                                           PathCase{"..", nullptr, "leaves content/"},
                                           PathCase{"/etc/passwd", nullptr, "absolute"},
                                           PathCase{"materials\\Line", nullptr, "'/'"},
                                           PathCase{"", nullptr, "empty"},
                                           PathCase{"a/..", nullptr, "names no file"},
                                           // A name that merely starts with dots is a name.
                                           PathCase{"..hidden/x", "..hidden/x", ""}));

TEST(AssetPathParts, StemAndExtensionLookAtTheLastSegmentOnly) {
    EXPECT_EQ(ContentPath::stem("scenes/Game4.json"), "Game4");
    EXPECT_EQ(ContentPath::stem("scenes.v2/Boot"), "Boot");
    EXPECT_EQ(ContentPath::extension("scenes.v2/Boot"), "");
    EXPECT_EQ(ContentPath::extension("audio/Hit.ogg"), ".ogg");
    EXPECT_EQ(ContentPath::extension("audio/.hidden"), "");
}

}  // namespace
