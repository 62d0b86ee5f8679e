/*
 * Builds the test levels from their beat lists and checks each scene against the track path
 * computed from the same list: where taps land, where obstacles and restarts stand, and whether
 * the stored scene still matches. `build` returns path and scene together, so a test can turn a
 * time into a place and look for it among the scene's boxes. Other tests patch a small playable
 * level until the builder refuses it, or swap in HUD templates it must reject. The content root is
 * shared state in `AssetCache`, so a test that moves it must put it back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "engine/data/AssetCache.h"
#include "engine/data/SceneFile.h"
#include "tools/levelbuilder/LevelBuilder.h"
#include "tools/levelbuilder/SceneWriter.h"

namespace {

using json = nlohmann::ordered_json;
using Rect = TrackPath::Rect;

const std::string kContent = TONVIA_CONTENT_DIR;
// The builder reads the HUD template from the content root.
[[maybe_unused]] const bool kRooted = (engine::AssetCache::instance().setContentRoot(kContent), true);
// A name here stands for both `levels/<name>.beats.json` and `scenes/levels/<name>.json` under the
// content root, and every TEST_P below runs once for each name.
const char* const kLevels[] = {"TestShort", "TestLong"};

// Binary mode keeps line endings as stored, which the byte-for-byte comparison with the writer's
// output relies on. A file that cannot be opened reads as an empty string, and `json::parse` then
// throws on it.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A list that fails to parse is recorded as a failure but does not stop the test, which goes on
// with an empty `BeatList`.
BeatList beatList(const std::string& level) {
    std::string error;
    auto b = BeatList::fromJson(json::parse(readFile(kContent + "/levels/" + level + ".beats.json")), error);
    EXPECT_TRUE(b) << level << ": " << error;
    return b ? *b : BeatList{};
}

struct Built {
    BeatList beats;
    TrackPath path;
    json scene;
};

Built build(const BeatList& beats) {
    std::string error;
    auto path = LevelBuilder::pathOf(beats, error);
    auto scene = LevelBuilder::build(beats, error);
    EXPECT_TRUE(path && scene) << error;
    return {beats, path ? *path : TrackPath{}, scene ? *scene : json::object()};
}

// Footprint of a placed box: local +Z turned by its yaw, sized by its scale.
Rect footprint(const json& o) {
    const auto& p = o["position"];
    const auto& s = o["scale"];
    const double yaw = o.contains("rotation") ? o["rotation"][1].get<double>() : 0;
    // Yaws of 90, -90 and 270 swap width and depth: a box scaled 2 by 10 in x and z and turned by
    // 90 gets half sizes hx = 5 and hz = 1. The comparison is exact, so any angle that is not a
    // right angle is measured as if unturned.
    const bool turned = std::fmod(std::fabs(yaw), 180.0) == 90.0;
    const double hx = (turned ? s[2] : s[0]).get<double>() / 2, hz = (turned ? s[0] : s[2]).get<double>() / 2;
    return Rect::around({p[0].get<double>(), p[2].get<double>()}, hx, hz);
}

std::vector<Rect> footprints(const json& scene, const std::function<bool(const json&)>& pick) {
    std::vector<Rect> out;
    for (const auto& o : scene["objects"])
        if (pick(o)) out.push_back(footprint(o));
    return out;
}
std::vector<Rect> ground(const json& scene) {
    return footprints(scene, [](const json& o) { return o.value("layer", 0) == LevelBuilder::kGroundLayer; });
}

// The result points into `o`, so the scene must outlive it. Null means the object has no component
// of that type, and the first match wins if there are several.
const json* component(const json& o, const std::string& type) {
    if (!o.contains("components")) return nullptr;
    for (const auto& c : o["components"])
        if (c["type"] == type) return &c;
    return nullptr;
}
const json& object(const json& scene, const std::string& id) {
    for (const auto& o : scene["objects"])
        if (o["id"] == id) return o;
    // A miss has to return a reference to something that outlives the call, hence the static null
    // value. The failure is recorded and the test carries on.
    static const json none;
    ADD_FAILURE() << "no object " << id;
    return none;
}
const json& gameManager(const json& scene) { return *component(object(scene, "gameManager"), "GameManager"); }

bool onGround(const std::vector<Rect>& pieces, TrackPath::XZ p) {
    for (const Rect& r : pieces)
        if (r.contains(p)) return true;
    return false;
}

class TestLevels : public ::testing::TestWithParam<const char*> {};

TEST_P(TestLevels, EveryTapLandsTheCubeOnTrackEvenALittleLate) {
    const Built b = build(beatList(GetParam()));
    const auto pieces = ground(b.scene);
    const json* beats = component(object(b.scene, "gameManager"), "LevelBeats");
    ASSERT_TRUE(beats);
    const auto stored = (*beats)["turnTimes"].get<std::vector<double>>();
    ASSERT_EQ(stored.size(), b.beats.turnTimes.size());
    for (std::size_t i = 0; i < stored.size(); ++i) EXPECT_NEAR(stored[i], b.beats.turnTimes[i], 1e-3);
    // Up to a few frames late the cube runs on past the corner and turns there.
    for (double t : b.beats.turnTimes) {
        for (double late : {0.0, 0.02, 0.05}) {
            // `at` gives a corner the heading of the leg that begins there, so the old heading has
            // to be read a hair before it. The same 1e-6 is added to the lateness below, which
            // carries the point back over the corner. At speed 10, a tap 0.05 s late turns 0.5
            // units past it.
            const TrackPath::Point corner = b.path.at(t);
            const TrackPath::Point before = b.path.atDistance(corner.s - 1e-6);
            const TrackPath::XZ turnedAt = before.position + before.heading * (b.beats.speed * (late + 1e-6));
            EXPECT_TRUE(onGround(pieces, turnedAt))
                << GetParam() << " tap at " << t << ", " << late << " s late";
            // One unit along the new leg, measured from the late turning point rather than from
            // the corner, shows that the sideways slip still fits the next piece's width.
            EXPECT_TRUE(onGround(pieces, turnedAt + corner.heading * 1.0))
                << GetParam() << " after tap " << t;
        }
    }
}

TEST_P(TestLevels, ObstaclesStayOffTheRun) {
    const Built b = build(beatList(GetParam()));
    const auto obstacles =
        footprints(b.scene, [](const json& o) { return o.value("tag", "") == "obstacle"; });
    // Without this, a scene with no obstacles would pass the loops below without testing anything.
    ASSERT_FALSE(obstacles.empty());
    const double endS = b.path.distanceAt(b.beats.finish.time);
    // The cube's footprint, widened by the slack a late tap leaves, all the way along.
    for (double s = 0; s < endS; s += 0.25) {
        // Steps of 0.25 are finer than the widened cube, whose sides are over 0.6, so successive
        // footprints overlap and leave no gap along a leg. The first hit ends the test instead of
        // repeating the message for every later step.
        const TrackPath::Point p = b.path.atDistance(s);
        const Rect cube =
            Rect::around(p.position, LevelBuilder::kCubeHalf + 0.3, LevelBuilder::kCubeHalf + 0.3);
        for (const Rect& o : obstacles) ASSERT_FALSE(cube.overlaps(o)) << GetParam() << " at distance " << s;
    }
    // And none stands on a track piece either.
    for (const Rect& o : obstacles)
        for (const Rect& g : ground(b.scene)) EXPECT_FALSE(o.overlaps(g)) << GetParam();
}

TEST_P(TestLevels, ThreeCrownsEachWithAFullCheckpoint) {
    const Built b = build(beatList(GetParam()));
    int crowns = 0, gems = 0;
    for (const auto& o : b.scene["objects"]) {
        crowns += o.value("template", "") == "level/Crown";
        gems += o.value("template", "") == "level/Gem";
    }
    // The manager's totals must equal what is really placed: they are compared with the crowns and
    // gems counted by template, not with the beat list.
    const json& gm = gameManager(b.scene);
    EXPECT_EQ(crowns, 3);
    EXPECT_EQ(gm["totalStarsInLevel"], 3);
    EXPECT_EQ(gm["totalCoinsInLevel"], gems);
    for (const char* list :
         {"checkpointLocation", "checkpointInfo", "checkpointActiveObjs", "checkpointDeactiveObjs"})
        EXPECT_EQ(gm[list].size(), 3u) << list;

    // A revival restarts on the crown's own leg, turned the way that leg runs.
    for (std::size_t n = 0; n < 3; ++n) {
        const json& loc = object(b.scene, gm["checkpointLocation"][n]["ref"].get<std::string>());
        const TrackPath::XZ at{loc["position"][0].get<double>(), loc["position"][2].get<double>()};
        const TrackPath::Point crown = b.path.at(b.beats.crowns[n].time);
        const TrackPath::Leg& leg = b.path.legs()[std::size_t(crown.leg)];
        EXPECT_TRUE(onGround(ground(b.scene), at));
        const int loop = (*component(loc, "checkpointLoop"))["loop"];
        // The parity of `loop` encodes the direction: odd for a leg along +X, even for one along
        // +Z. A heading component is 0 or 1 here, so 0.5 separates the two.
        EXPECT_EQ(loop % 2 != 0, leg.heading.x > 0.5) << "checkpoint " << n + 1;
        // Projects the restart onto the leg and adds the leg's starting distance, giving a value
        // comparable with `crown.s`. On a leg that starts at (12, 0) with s0 = 12 and runs along
        // +Z, a restart at (12, 5) lies at 17.
        const double along = (at - leg.start).x * leg.heading.x + (at - leg.start).z * leg.heading.z + leg.s0;
        // The restart must be past the crown by both half sizes together, or the revived cube
        // would already touch the pickup.
        EXPECT_GT(along, crown.s + LevelBuilder::kPickupHalf + LevelBuilder::kCubeHalf)
            << "restart inside its crown";
    }
}

TEST_P(TestLevels, HoldsEveryMarkerKind) {
    const Built b = build(beatList(GetParam()));
    std::set<std::string> names;
    for (const auto& o : b.scene["objects"]) names.insert(o.value("name", ""));
    for (const char* code :
         {"CM00", "CS00", "MS00", "FOG00", "ACT00", "JMP00", "TRN00", "LNH00", "TLP00", "FLN00"})
        EXPECT_TRUE(names.count(code)) << GetParam() << " has no " << code;
}

TEST_P(TestLevels, TheFileInContentIsWhatTheBeatListBuilds) {
    const Built b = build(beatList(GetParam()));
    const std::string file = "scenes/levels/" + std::string(GetParam()) + ".json";
    // Compares bytes, so a change in the builder, the writer or the beat list fails here until the
    // stored scene is rebuilt.
    EXPECT_EQ(SceneWriter::write(b.scene), readFile(kContent + "/" + file))
        << "rebuild with tonvia-level-builder content/levels/" << GetParam() << ".beats.json";
    // A second build from the same beats must write the same text, otherwise the stored file could
    // never be kept in step.
    EXPECT_EQ(SceneWriter::write(build(b.beats).scene), SceneWriter::write(b.scene));

    engine::AssetCache::instance().setContentRoot(kContent);
    std::string error;
    // The scene is an `ordered_json`, a different type from the `nlohmann::json` parsed here, so
    // it goes through text.
    EXPECT_TRUE(engine::SceneFile::parseJson(nlohmann::json::parse(b.scene.dump()), file,
                                             engine::SceneFile::Kind::Scene, error))
        << error;
}

INSTANTIATE_TEST_SUITE_P(Content, TestLevels, ::testing::ValuesIn(kLevels));

TEST(LevelBuilder, RefusesLevelsThatCannotBePlayedThrough) {
    const json base = json::parse(R"({
        "scene": "T", "music": "audio/levels/TestShort", "bpm": 120, "speed": 10,
        "turnBeats": [4, 6, 8, 10, 12, 14, 16],
        "crowns": [{"beat": 6.75, "checkpoint": "levels/checkpoints/Line2"}],
        "finish": {"beat": 20}})");
    {
        // If the base level did not build, the refusals below would prove nothing about their
        // patches.
        std::string error;
        auto b = BeatList::fromJson(base, error);
        ASSERT_TRUE(b && LevelBuilder::build(*b, error)) << "the base level must build: " << error;
    }
    // At 120 bpm a beat is 0.5 s, or 5 units at speed 10. The jump on beat 11 stays up about 1.02
    // s, so the tap on beat 12 falls inside it. The crown on beat 7.6 has only 2 units left before
    // the corner on beat 8, where the base crown on 6.75 has 6.25.
    struct Case {
        const char* what;
        const char* patch;
        const char* mentions;
    } cases[] = {
        {"a tap while the cube is in the air",
         R"({"markers": [{"kind": "jump", "beat": 11, "jumpForce": 249}]})", "jump"},
        {"an obstacle on the track", R"({"obstacles": [{"beat": 5, "side": "left", "gap": -1.5}]})",
         "overlaps"},
        {"a crown with no room for its restart", R"({"crowns": [{"beat": 7.6, "checkpoint": "x"}]})",
         "straight run"},
        {"a tap after the finish closes taps", R"({"finish": {"beat": 16}})", "finish"},
        {"a marker on a corner", R"({"markers": [{"kind": "lineHide", "beat": 7.9}]})", "corner"},
        {"a teleport onto earlier track",
         R"({"markers": [{"kind": "teleport", "beat": 9, "offset": [-5, 0, -5]}]})", "cross"},
        {"a reference to nothing", R"({"markers": [{"kind": "activate", "beat": 9, "activeObj": "ghost"}]})",
         "ghost"},
    };
    for (const Case& c : cases) {
        json j = base;
        // A merge patch replaces arrays whole but merges objects, so a `crowns` patch drops the
        // base crown while a `finish` patch changes only its beat.
        j.merge_patch(json::parse(c.patch));
        std::string error;
        auto b = BeatList::fromJson(j, error);
        // The patched list must still parse, so that the refusal comes from the builder and not
        // from reading the list.
        ASSERT_TRUE(b) << c.what << ": " << error;
        EXPECT_FALSE(LevelBuilder::build(*b, error)) << c.what;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.what << ": " << error;
    }
}

TEST(LevelBuilder, TheHudTemplateGivesTheLevelsNameAndRefusesWhatItCannotFill) {
    const auto level = beatList("TestShort");
    const json built = build(level).scene;
    const auto title = std::find_if(built["objects"].begin(), built["objects"].end(),
                                    [](const json& o) { return o["id"] == "levelTitle"; });
    ASSERT_NE(title, built["objects"].end());
    EXPECT_EQ((*title)["components"][0]["text"], level.levelName);

    const auto dir = std::filesystem::temp_directory_path() / "tonvia-hud-template-test";
    std::filesystem::create_directories(dir / "templates/level");
    const struct {
        const char* file;  // templates/level/Hud.json, or null for none
        const char* mentions;
    } cases[] = {
        {nullptr, "Hud.json"},
        {R"({"objects": [{"id": "t", "components": [{"type": "Text", "text": "$levelNmae"}]}]})",
         "unknown value $levelNmae"},
        {R"({"objects": [{"name": "t"}]})", "\"id\""},
    };
    for (const auto& c : cases) {
        // Clears the previous round's template, so the null case really finds none. Removing a
        // file that is not there is no error.
        std::filesystem::remove(dir / "templates/level/Hud.json");
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the builder reads it.
        if (c.file) std::ofstream(dir / "templates/level/Hud.json") << c.file;
        engine::AssetCache::instance().setContentRoot(dir);
        std::string error;
        EXPECT_FALSE(LevelBuilder::build(level, error)) << c.mentions;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
    // `kRooted` sets the root only once, at start-up, so without this later tests would look for
    // their content in the deleted directory.
    engine::AssetCache::instance().setContentRoot(kContent);
    std::filesystem::remove_all(dir);
}

TEST(LevelBuilder, AJumpLastsAsLongAsItsPushAllows) {
    // jumpForce + 1 for one 0.02 s step on a 1 kg cube: lift-off at 5 m/s, down again after 2 v / g.
    EXPECT_NEAR(LevelBuilder::airTime(249), 2 * 5 / 9.81, 1e-9);
    // Here the added 1 makes up half of the push: (1 + 1) * 0.02 = 0.04 m/s.
    EXPECT_NEAR(LevelBuilder::airTime(1), 2 * 0.04 / 9.81, 1e-9);
}

}  // namespace
