/*
 * Pins how content paths are tidied as text and then followed on disk. The table-driven half hands
 * strings to ContentPath and needs no files, while the second half builds a real folder tree with
 * symbolic links and checks where resolve ends up. The last test goes through AssetCache and
 * SceneFile, to show that a path refused by the resolver also stops a load. The asset cache is
 * shared by the whole process, so the content root set there is cleared again before the temporary
 * tree goes away.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/data/AssetCache.h"
#include "engine/data/ContentPath.h"
#include "engine/data/SceneFile.h"
#include "engine/data/Template.h"

using engine::ContentPath;

namespace {

// One row of the table. With a null out the refusal text is searched for why; in accepted rows why
// is not read and stays "".
struct PathCase {
    const char* in;
    const char* out;  // nullptr: refused
    const char* why;  // a word the refusal must contain
};

class AssetPath : public ::testing::TestWithParam<PathCase> {};

// A refusal is judged by its message as well as by the false result, so a path turned down for the
// wrong reason still fails.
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

// In effects/old/../Landing the ".." cancels old and leaves effects/Landing. In a/.. it cancels
// the only segment, so nothing is left to name a file. In a/../../content/x the first ".." uses up
// a and the second has nothing left to cancel, which is refused whatever follows.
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

// The dot in the folder scenes.v2 must not be cut as an extension of Boot, and the leading dot of
// .hidden belongs to the name.
TEST(AssetPathParts, StemAndExtensionLookAtTheLastSegmentOnly) {
    EXPECT_EQ(ContentPath::stem("scenes/Game4.json"), "Game4");
    EXPECT_EQ(ContentPath::stem("scenes.v2/Boot"), "Boot");
    EXPECT_EQ(ContentPath::extension("scenes.v2/Boot"), "");
    EXPECT_EQ(ContentPath::extension("audio/Hit.ogg"), ".ogg");
    EXPECT_EQ(ContentPath::extension("audio/.hidden"), "");
}

}  // namespace

namespace {

// Builds the linked tree in the constructor and removes it in the destructor, so each test starts
// with a fresh one. The process id in the name keeps test processes running side by side apart.
struct LinkedContent {
    std::filesystem::path base =
        std::filesystem::path(testing::TempDir()) / ("links-" + std::to_string(::getpid()));
    // Members are initialised in declaration order, so base has to stay declared above content.
    std::filesystem::path content = base / "content";
    LinkedContent() {
        // A tree left by a run that died would make create_symlink throw, because the link names
        // would already exist.
        std::filesystem::remove_all(base);
        std::filesystem::create_directories(content / "templates");
        std::filesystem::create_directories(content / "scenes");
        std::filesystem::create_directories(base / "outside");
        std::ofstream(base / "outside" / "Evil.json") << R"({"objects": [{"id": "evil"}]})";
        std::ofstream(content / "templates" / "Fine.json") << R"({"objects": [{"id": "fine"}]})";
        std::filesystem::create_symlink(base / "outside" / "Evil.json", content / "templates" / "Evil.json");
        // Here the folder is the link, not the file, so checking only the last segment of
        // scenes/out/Evil.json would miss it.
        std::filesystem::create_symlink(base / "outside", content / "scenes" / "out");
        std::filesystem::create_symlink(content / "templates" / "Fine.json",
                                        content / "templates" / "Alias.json");
        // Relative targets, one that climbs out and one that stays in, and a loop.
        std::filesystem::create_symlink("../../outside/Evil.json", content / "templates" / "Up.json");
        // A relative target counts from the folder that holds the link: from content/scenes this
        // one reaches content/templates/Fine.json.
        std::filesystem::create_symlink("../templates/Fine.json", content / "scenes" / "Rel.json");
        // A link may be made before its target exists, which is what lets the two loop links point
        // at each other.
        std::filesystem::create_symlink("Loop2.json", content / "scenes" / "Loop1.json");
        std::filesystem::create_symlink("Loop1.json", content / "scenes" / "Loop2.json");
        // The content folder reached through a link of its own.
        std::filesystem::create_directory_symlink(content, base / "content-link");
    }
    // remove_all deletes a link itself and does not follow it, so the links need no special order
    // here.
    ~LinkedContent() { std::filesystem::remove_all(base); }
};

}  // namespace

TEST(ContentPathResolve, LinksThatLandOutsideContentAreRefused) {
    LinkedContent c;
    // The two missing files differ on purpose: templates/Missing.json stays inside and passes,
    // while scenes/out/Missing.json is refused because its folder already lies outside.
    struct Case {
        const char* path;
        bool ok;
    } cases[] = {
        {"templates/Fine.json", true},    {"templates/Alias.json", true},  // a link that stays inside is fine
        {"templates/Missing.json", true},  // left for the caller to call missing
        {"templates/Evil.json", false},   {"scenes/out/Evil.json", false}, {"scenes/out/Missing.json", false},
        {"templates/Up.json", false},     {"scenes/Rel.json", true},
    };
    for (const auto& root : {c.content, c.base / "content-link"}) {
        engine::ContentPath::forgetRoots();
        for (const auto& k : cases) {
            std::filesystem::path real;
            std::string error;
            EXPECT_EQ(engine::ContentPath::resolve(root, k.path, real, error), k.ok)
                << root << " " << k.path << " " << error;
            if (!k.ok) {
                EXPECT_NE(error.find("leads outside content/"), std::string::npos) << error;
            } else {
                // The expected path is built from the real content folder in both rounds, so a
                // file reached through content-link must come back without that link in its path.
                // weakly_canonical is used because canonical would throw for
                // templates/Missing.json.
                EXPECT_EQ(real, std::filesystem::weakly_canonical(c.content / k.path)) << k.path;
            }
        }
        // A loop has no final target that could be inside or outside, so it gets a message of its
        // own.
        std::filesystem::path real;
        std::string error;
        EXPECT_FALSE(engine::ContentPath::resolve(root, "scenes/Loop1.json", real, error));
        EXPECT_NE(error.find("cannot be resolved"), std::string::npos) << error;
    }
}

TEST(ContentPathResolve, ATemplateOrSceneBehindALinkOutsideIsNotLoaded) {
    LinkedContent c;
    std::ofstream(c.content / "build.json") << R"({"scenes": ["scenes/out/Evil.json"]})";
    engine::AssetCache::instance().setContentRoot(c.content);
    std::string error;
    EXPECT_FALSE(engine::AssetCache::instance().load<engine::Template>("Evil", error));
    EXPECT_NE(error.find("leads outside content/"), std::string::npos) << error;
    EXPECT_TRUE(engine::AssetCache::instance().load<engine::Template>("Alias", error)) << error;
    // Without this the check below could pass on the message left by the refused template.
    error.clear();
    EXPECT_FALSE(engine::SceneFile::parse("scenes/out/Evil.json", error));
    EXPECT_NE(error.find("leads outside content/"), std::string::npos) << error;
    engine::AssetCache::instance().setContentRoot({});
}
