/*
 * Checks the shipped levels and the tools that build them. Most tests take a level name through
 * level(), which reads the beat list and its score's onsets, and then through scene(), which
 * builds the scene JSON they inspect. The parameterised tests run once per level, while the plain
 * ones compare the levels with each other or feed in broken sources. A refusal is judged by its
 * message too, which has to name the place at fault. The levels are real content, so an edit to a
 * beat file can fail a test here with no code changed.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "engine/data/AssetCache.h"
#include "tools/levelbuilder/LevelBuilder.h"
#include "tools/levelbuilder/SceneWriter.h"
#include "tools/synth/Score.h"

namespace {

using json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// Has to stay above kRooted: globals in one file are initialised in order, and kRooted hands this
// path to the asset cache before main runs.
const std::string kContent = TONVIA_CONTENT_DIR;
// The builder reads the HUD template from the content root.
[[maybe_unused]] const bool kRooted = (engine::AssetCache::instance().setContentRoot(kContent), true);
// In the order a player meets them.
const char* const kLevels[] = {"Game4", "Game2", "Dream", "FairyTale", "Cube"};

// A file that cannot be opened reads as empty text. Binary mode keeps each byte, which the
// comparison of whole scenes relies on.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The beat list as the builder's command reads it: with its score's onsets.
BeatList level(const std::string& scene) {
    // A broken source is recorded as a failure and comes back as a default BeatList, so the
    // calling test carries on.
    std::string error;
    auto b = BeatList::fromJson(json::parse(readFile(kContent + "/levels/" + scene + ".beats.json")), error);
    EXPECT_TRUE(b) << scene << ": " << error;
    if (!b) return {};
    auto s = Score::fromJson(nlohmann::json::parse(readFile(kContent + "/levels/" + b->score)), error);
    EXPECT_TRUE(s) << b->score << ": " << error;
    // Setting checkOnsets along with the onsets makes the builder hold the turns to the music.
    // Lists read straight through fromJson in the tests below do not get these onsets.
    if (s) b->onsets = s->onsetTimes(), b->checkOnsets = true;
    return *b;
}

json scene(const BeatList& b) {
    std::string error;
    auto s = LevelBuilder::build(b, error);
    EXPECT_TRUE(s) << b.scene << ": " << error;
    return s ? *s : json::object();
}

// Returns the first component of that type, or null. The pointer leads into the object passed in,
// so that JSON has to outlive it.
const json* component(const json& o, const std::string& type) {
    if (!o.contains("components")) return nullptr;
    for (const auto& c : o["components"])
        if (c["type"] == type) return &c;
    return nullptr;
}
// Also points into its argument: keep the scene in a variable, since a pointer into a temporary
// would dangle.
const json* find(const json& s, const std::string& id) {
    for (const auto& o : s["objects"])
        if (o["id"] == id) return &o;
    return nullptr;
}

class GameLevels : public ::testing::TestWithParam<const char*> {};

// Compares byte for byte, so a change to a level's sources or to the builder's output needs the
// content regenerated along with it.
TEST_P(GameLevels, TheSceneInContentIsWhatItsSourcesBuild) {
    const BeatList b = level(GetParam());
    EXPECT_EQ(SceneWriter::write(scene(b)), readFile(kContent + "/scenes/levels/" + GetParam() + ".json"))
        << "run scripts/regen-content.sh";
}

TEST_P(GameLevels, HasWhatALevelNeeds) {
    const BeatList b = level(GetParam());
    const json s = scene(b);
    EXPECT_GE(b.crowns.size(), 3u);
    EXPECT_GE(b.gems.size(), 10u);
    EXPECT_TRUE(b.hasDifficulties);
    // The difficulties sit in the order easy, normal, hard, and the percentages have to rise
    // strictly.
    EXPECT_LT(b.difficulties[0].percent, b.difficulties[1].percent);
    EXPECT_LT(b.difficulties[1].percent, b.difficulties[2].percent);
    const json* diff = find(s, "difficulty");
    ASSERT_TRUE(diff);
    EXPECT_EQ((*component(*diff, "DifficultyController"))["hardPercent"], b.difficulties[2].percent);
    const json* graphics = find(s, "graphics");
    // The null check comes first because the component lookup dereferences the pointer.
    ASSERT_TRUE(graphics && component(*graphics, "GraphicController"));
    int high = 0, low = 0, finish = 0;
    for (const auto& o : s["objects"]) {
        // Each comparison adds 0 or 1. Objects without a parent or name fall back to an empty
        // string and count for nothing.
        high += o.value("parent", "") == "sceneryHigh";
        low += o.value("parent", "") == "sceneryLow";
        finish += o.value("name", "") == "FLN00";
    }
    EXPECT_GT(high, low) << "the high variant is the richer one";
    EXPECT_GT(low, 0);
    EXPECT_EQ(finish, 1);
    // Its own look: the menu's colours and a fog of its own.
    EXPECT_TRUE(fs::exists(kContent + "/levelinfo/" + GetParam() + ".json"));
    // Fog in the background's colour lets distant objects fade out with no visible edge against
    // it.
    EXPECT_EQ(s["render"]["fogColor"], (*component(*find(s, "camera"), "Camera"))["backgroundColor"]);
}

TEST_P(GameLevels, EasyTakesOverTheClosestTaps) {
    const BeatList b = level(GetParam());
    EXPECT_LT(b.tapsOn(0).size(), b.tapsOn(1).size());
    EXPECT_EQ(b.tapsOn(1).size(), b.turnTimes.size());
    // A turn on Easy is either tapped or taken over by a marker. With 7 turns and 1 marker turn, 6
    // taps are left.
    EXPECT_EQ(b.tapsOn(0).size() + b.difficulties[0].markerTurns.size(), b.turnTimes.size());
    // The guides of those turns belong to the other difficulties only: on Easy nobody taps them.
    const json s = scene(b);
    const json& dc = *component(*find(s, "difficulty"), "DifficultyController");
    // Easy lists a single object. Normal and hard list one more for each turn that a marker takes
    // on Easy, so two such turns make 3.
    EXPECT_EQ(dc["easyDiff"]["diffObjs"].size(), 1u);
    EXPECT_EQ(dc["normalDiff"]["diffObjs"].size(), 1 + b.difficulties[0].markerTurns.size());
    EXPECT_EQ(dc["hardDiff"]["diffObjs"].size(), 1 + b.difficulties[0].markerTurns.size());
}

// The prefix names this suite Content/GameLevels, which keeps it apart from the plain GameLevels
// tests below.
INSTANTIATE_TEST_SUITE_P(Content, GameLevels, ::testing::ValuesIn(kLevels));

TEST(GameLevels, GetHarderFromBeginningToCube) {
    // Starting values that any real level beats, so the first level passes and sets the mark for
    // the next.
    double speed = 0, rate = 0, gap = 1e9, hardPercent = 0;
    for (const char* name : kLevels) {
        const BeatList b = level(name);
        const auto turns = b.allTurns();
        double smallest = 1e9;
        for (std::size_t i = 1; i < turns.size(); ++i) smallest = std::min(smallest, turns[i] - turns[i - 1]);
        // A bar is four beats. At 120 bpm it lasts 2 s, so a finish at 60 s makes 30 bars, and 90
        // turns would be 3 per bar.
        const double perBar = double(turns.size()) / (b.finish.time / (4 * 60.0 / b.bpm));
        EXPECT_GT(b.speed, speed) << name;
        EXPECT_GT(perBar, rate) << name << ": turns per bar";
        // Speed and turns per bar must rise from each level to the next, but the shortest gap and
        // the hard percentage may stay equal.
        EXPECT_LE(smallest, gap) << name << ": shortest gap";
        EXPECT_GE(b.difficulties[2].percent, hardPercent) << name;
        speed = b.speed, rate = perBar, gap = smallest, hardPercent = b.difficulties[2].percent;
    }
}

TEST(GameLevels, EachHasABackgroundHueOfItsOwn) {
    // The hue of each level's sky (its fog colour), in degrees; no two within 30 of each other.
    std::vector<std::pair<std::string, double>> hues;
    for (const char* name : kLevels) {
        const auto c = level(name).fog.color;
        const double hi = std::max({c[0], c[1], c[2]}), lo = std::min({c[0], c[1], c[2]}), d = hi - lo;
        // Also guards the divisions by d below, which would be by zero for a pure grey.
        ASSERT_GT(d, 0.02) << name << ": a grey sky has no hue of its own";
        // The strongest channel picks the third of the colour circle, and the other two place the
        // hue within it. For (0.2, 0.4, 0.8) blue leads: -0.2 / 0.6 + 4 is about 3.67, or 220
        // degrees.
        double h = hi == c[0]   ? std::fmod((c[1] - c[2]) / d, 6.0)
                   : hi == c[1] ? (c[2] - c[0]) / d + 2
                                : (c[0] - c[1]) / d + 4;
        // Reds that lean to blue come out negative: -20 becomes 340 once 360 is added.
        h = std::fmod(h * 60 + 360, 360);
        for (const auto& [other, g] : hues) {
            // Takes the shorter way round the circle, so hues of 350 and 10 are 20 degrees apart,
            // not 340.
            const double apart = std::min(std::fabs(h - g), 360 - std::fabs(h - g));
            EXPECT_GE(apart, 30) << name << " and " << other << " are " << apart << " degrees apart";
        }
        hues.emplace_back(name, h);
    }
}

TEST(GameLevels, TogetherUseEveryMarker) {
    std::set<std::string> all;
    std::map<std::string, std::set<std::string>> perLevel;
    for (const char* name : kLevels) {
        const json s = scene(level(name));
        for (const auto& o : s["objects"]) {
            all.insert(o.value("name", ""));
            perLevel[name].insert(o.value("name", ""));
        }
    }
    for (const char* code :
         {"CM00", "CS00", "MS00", "ANM00", "FOG00", "ACT00", "JMP00", "TRN00", "LNH00", "TLP00", "FLN00"})
        EXPECT_TRUE(all.count(code)) << code;
    // The set of all names cannot show this: the four markers could be spread over several levels,
    // and here a single level must hold them together.
    bool oneHasAll = false;
    for (auto& [name, codes] : perLevel)
        oneHasAll = oneHasAll || (codes.count("JMP00") && codes.count("TLP00") && codes.count("LNH00") &&
                                  codes.count("ANM00"));
    EXPECT_TRUE(oneHasAll) << "one level jumps, teleports, hides its trail and animates an object";
}

TEST(GameLevels, TogetherPlaceEveryAnimatedObjectAndTool) {
    // Collects component types over all the levels, so a type dropped from one level still passes
    // while another places it.
    std::set<std::string> types;
    for (const char* name : kLevels) {
        const json s = scene(level(name));
        for (const auto& o : s["objects"])
            for (const auto& c : o.value("components", json::array())) types.insert(c.value("type", ""));
    }
    for (const char* type :
         {"ObjectAnimator", "JumpEffect", "AddPP", "AudioCalculator", "MusicStopper", "skinEffect",
          "GameUpdate", "MeshCombiner", "AssetLoaderCam", "CubeControllerTest", "tempscrtip", "PathCreator",
          "MusicTapGenerator", "DifficultyController", "GraphicController"})
        EXPECT_TRUE(types.count(type)) << type;
}

TEST(GameLevels, ATurnOffTheMusicIsRefusedNamingItsBeat) {
    BeatList b = level("Game4");
    b.turnTimes[5] += 0.03;  // 30 ms late: between two sixteenths of the beat
    std::string error;
    EXPECT_FALSE(LevelBuilder::build(b, error));
    EXPECT_NE(error.find("turn 5 at beat"), std::string::npos) << error;
    EXPECT_NE(error.find("no audible onset within 10"), std::string::npos) << error;
    // Read afresh, or the 8 ms would be added to the 30 ms already there.
    b = level("Game4");
    b.turnTimes[5] += 0.008;  // within the window
    EXPECT_TRUE(LevelBuilder::build(b, error)) << error;
}

TEST(GameLevels, DifficultySetsAreCheckedLikeTheRest) {
    // A small level with one marker turn on Easy and one obstacle on Hard. It has to build before
    // the patched copies below mean anything.
    const json base = json::parse(R"({
        "scene": "T", "music": "audio/levels/TestShort", "bpm": 120, "speed": 10,
        "turnBeats": [4, 6, 8, 10, 12, 14, 16], "finish": {"beat": 20},
        "difficulties": {"easy": {"percent": 80, "markerTurnBeats": [8]}, "normal": {"percent": 100},
                         "hard": {"percent": 120, "obstacles": [{"turn": 2, "gap": 1}]}}})");
    std::string error;
    auto ok = BeatList::fromJson(base, error);
    ASSERT_TRUE(ok) << error;
    auto built = LevelBuilder::build(*ok, error);
    ASSERT_TRUE(built) << error;
    int easyTurns = 0, hardObstacles = 0;
    for (const auto& o : (*built)["objects"]) {
        // Counts the turn markers placed for Easy, one for the marker turn at beat 8.
        easyTurns += o.value("parent", "") == "easyObjects" && o.value("name", "") == "TRN00";
        hardObstacles += o.value("parent", "") == "hardObjects" && o.value("tag", "") == "obstacle";
    }
    EXPECT_EQ(easyTurns, 1);
    EXPECT_EQ(hardObstacles, 1);
    const json* beats = component(*find(*built, "gameManager"), "LevelBeats");
    ASSERT_TRUE(beats);
    // Seven turns less the marker turn at beat 8. Hard hands no turn to a marker, so the scene
    // carries no separate list for it.
    EXPECT_EQ((*beats)["easyTurnTimes"].size(), 6u);
    EXPECT_FALSE(beats->contains("hardTurnTimes"));

    // Each patch breaks one thing, and mentions is the part of the message that points to it. Beat
    // 9, for instance, is not among the turns.
    const struct {
        const char* patch;
        const char* mentions;
    } cases[] = {
        {R"({"difficulties": {"easy": {"percent": 80, "markerTurnBeats": [9]}}})",
         "difficulties.easy: its turn"},
        {R"({"difficulties": {"easy": {"percent": 5}}})", "difficulties.easy: field 'percent'"},
        {R"({"difficulties": {"normal": null}})", "difficulties.normal"},
        {R"({"difficulties": {"hard": {"percent": 120, "obstacles": [{"beat": 5, "side": "middle"}]}}})",
         "difficulties.hard.obstacles[0]: field 'side'"},
        {R"({"scenery": [{"variant": "ultra"}]})", "scenery[0]: field 'variant'"},
        {R"({"objects": [{"name": "NoId"}]})", "objects[0]"},
    };
    for (const auto& c : cases) {
        json j = base;
        // A merge patch combines objects key by key, replaces arrays whole, and removes a key set
        // to null, which is how the normal set disappears. It works on a fresh copy of base, so
        // patches do not add up.
        j.merge_patch(json::parse(c.patch));
        std::string why;
        auto b = BeatList::fromJson(j, why);
        EXPECT_FALSE(b) << c.patch;
        EXPECT_NE(why.find(c.mentions), std::string::npos) << why;
    }
    // A hard obstacle straight on past a tap whose next leg runs back through it.
    json j = base;
    j.merge_patch(json::parse(
        R"({"difficulties": {"hard": {"percent": 120, "obstacles": [{"turn": 2, "gap": -0.5}]}}})"));
    // The source reads without complaint. The overlap comes out only in the build, where the
    // obstacle is set against the track.
    auto b = BeatList::fromJson(j, error);
    ASSERT_TRUE(b) << error;
    EXPECT_FALSE(LevelBuilder::build(*b, error));
    EXPECT_NE(error.find("hardObjectsObstacle past tap 2 overlaps the track"), std::string::npos) << error;
}

// The command line tools refuse a broken source with one line naming file and place, and leave
// the output alone.
TEST(GameLevels, BrokenSourcesWriteNothing) {
    const fs::path dir = fs::temp_directory_path() / ("tonvia-tools-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path scoreFile = dir / "Bad.score.json", beatsFile = dir / "Bad.beats.json";
    // The pattern has 4 steps where one bar needs 16. The beats file below names this score too,
    // yet the level builder's message has to be about its own crown.
    std::ofstream(scoreFile) << R"({"tempo": 120, "instruments": {"k": {"type": "kick"}},
        "patterns": {"p": {"bars": 1, "k": "x..."}}, "arrangement": [{"bars": 1, "play": ["p"]}]})";
    std::ofstream(beatsFile) << R"({"scene": "Bad", "music": "audio/levels/TestShort", "bpm": 120,
        "score": "Bad.score.json", "turnBeats": [4, 6], "finish": {"beat": 12}, "crowns": [{"beat": 2}]})";
    struct Run {
        std::string cmd;
        fs::path out;
        const char* mentions;
    } runs[] = {
        {std::string(TONVIA_SYNTH_BIN) + " " + scoreFile.string() + " -o " + (dir / "bad.ogg").string(),
         dir / "bad.ogg", "pattern 'p', track 'k': 4 steps, expected 16"},
        {std::string(TONVIA_LEVEL_BUILDER_BIN) + " " + beatsFile.string() + " -o " +
             (dir / "bad.json").string(),
         dir / "bad.json", "crowns[0]: needs the \"checkpoint\""},
    };
    for (const Run& r : runs) {
        const fs::path log = dir / "log.txt";
        // Both output streams go into one log, which each run overwrites, so the line count below
        // covers whatever the tool prints.
        const int rc = std::system((r.cmd + " >" + log.string() + " 2>&1").c_str());
        const std::string said = readFile(log.string());
        EXPECT_NE(rc, 0) << r.cmd;
        EXPECT_FALSE(fs::exists(r.out)) << r.cmd;
        EXPECT_NE(said.find(r.mentions), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
    fs::remove_all(dir);
}

}  // namespace

TEST(GameLevels, SceneryBetweenTheCameraAndTheTrackAheadIsRefused) {
    // Garden's drop lights moved to the camera's side of the run: the builder names the prop.
    json j = json::parse(readFile(kContent + "/levels/Game2.beats.json"));
    for (auto& p : j["props"])
        if (p["id"] == "dropLights") p["side"] = "right", p["size"] = json::array({0.5, 4, 0.5});
    std::string error;
    // The altered prop is still valid input to fromJson; the refusal has to come from the build.
    // If no prop had this id, the loop would change nothing and the expected refusal would not
    // come.
    auto b = BeatList::fromJson(j, error);
    ASSERT_TRUE(b) << error;
    EXPECT_FALSE(LevelBuilder::build(*b, error));
    EXPECT_NE(error.find("prop 'dropLights' copy 0"), std::string::npos) << error;
    EXPECT_NE(error.find("stands between the camera and the next 2.000 s of track"), std::string::npos)
        << error;
    // The shipped level keeps every piece of its scenery out of that sight: it builds.
    const BeatList shipped = level("Game2");
    EXPECT_TRUE(LevelBuilder::build(shipped, error)) << error;
}
