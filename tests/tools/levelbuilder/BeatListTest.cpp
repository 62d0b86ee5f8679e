/*
 * Checks how a beat list is read from JSON: timestamp text, the conversion of beats to seconds,
 * and refusals that name the offending field. The JSON tests start from one minimal valid list and
 * change it, so a refusal can be put down to the change alone.
 */
#include <gtest/gtest.h>

#include "tools/levelbuilder/BeatList.h"

namespace {

using json = nlohmann::ordered_json;

json minimal() {
    // At 120 bpm a beat lasts 0.5 s, so this finish at beat 20 lies at 10 s before any music
    // offset.
    return json::parse(R"({"scene": "T", "music": "audio/levels/T", "bpm": 120, "finish": {"beat": 20}})");
}

TEST(BeatList, ReadsTheBeatPlayersTimestampText) {
    struct Case {
        const char* text;
        std::vector<double> want;  // empty: refused
    } cases[] = {
        {"2.47,3.33,4.33", {2.47, 3.33, 4.33}},
        {"1", {1}},
        {" 1.5 , 2 ", {1.5, 2}},
        {"1,,2", {}},
        {"1,2,", {}},
        {"1;2", {}},
        {"1,2e", {}},
    };
    // One bad entry refuses the whole text; no partial list comes back. Spaces around a number are
    // fine, an empty entry or trailing letters are not.
    for (const Case& c : cases) {
        auto got = BeatList::parseTimestamps(c.text);
        if (c.want.empty()) {
            EXPECT_FALSE(got) << c.text;
        } else {
            ASSERT_TRUE(got) << c.text;
            EXPECT_EQ(*got, c.want) << c.text;
        }
    }
}

TEST(BeatList, BeatsTimesAndTheMusicOffsetAgree) {
    json j = minimal();
    j["musicOffset"] = 0.25;
    j["turnBeats"] = {4, 5};
    j["gemTimes"] = "3,1";
    // json::array keeps the outer braces a list; the inner pairs become one crown object.
    j["crowns"] = json::array({{{"beat", 10}, {"checkpoint", "levels/checkpoints/Line2"}}});
    std::string error;
    auto b = BeatList::fromJson(j, error);
    ASSERT_TRUE(b) << error;
    // Beat 4 is 4 x 60 / 120 = 2 s, plus the 0.25 s offset. Times given in seconds are shifted
    // too, so gems at 3 and 1 become 3.25 and 1.25.
    EXPECT_EQ(b->turnTimes, (std::vector<double>{2.25, 2.75}));
    EXPECT_EQ(b->gems, (std::vector<double>{1.25, 3.25}));  // sorted
    EXPECT_DOUBLE_EQ(b->crowns[0].time, 5.25);
    EXPECT_DOUBLE_EQ(b->finish.time, 10.25);
    EXPECT_EQ(b->levelName, "T");  // the scene's name unless told
}

TEST(BeatList, RefusesWhatItCannotPlace) {
    struct Case {
        const char* what;
        const char* patch;  // merged into the minimal list
        const char* mentions;
    } cases[] = {
        {"beats with no tempo", R"({"bpm": 0, "turnBeats": [1]})", "bpm"},
        {"both times and beats", R"({"turnBeats": [1], "turnTimes": [1]})", "not both"},
        {"an unknown field", R"({"turnz": [1]})", "turnz"},
        {"a crown with no checkpoint", R"({"crowns": [{"beat": 3}]})", "checkpoint"},
        {"a marker of no known kind", R"({"markers": [{"kind": "spin", "beat": 3}]})", "kind"},
        {"an obstacle on no side", R"({"obstacles": [{"beat": 3, "side": "up"}]})", "side"},
        {"two props with one id", R"({"props": [{"id": "a", "beat": 1}, {"id": "a", "beat": 2}]})", "id"},
        {"a track too narrow for a late tap", R"({"trackWidth": 1})", "trackWidth"},
    };
    for (const Case& c : cases) {
        json j = minimal();
        // A merge patch replaces the keys it names, arrays whole, and keeps the rest.
        j.merge_patch(json::parse(c.patch));
        std::string error;
        EXPECT_FALSE(BeatList::fromJson(j, error)) << c.what;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.what << ": " << error;
    }
}

}  // namespace
