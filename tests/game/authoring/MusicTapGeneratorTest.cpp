/*
 * Plays a silent clip beside a MusicTapGenerator and checks which beats it takes as the music runs
 * or is moved. player() builds the line, the recorder, the music and the generator; a test then
 * seeks, runs frames and compares tapIndex, the line's turns and the recorded copies. tapIndex
 * counts the beats passed, whether played or skipped, so the turn count is what tells the two
 * apart.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "game/authoring/MusicTapGenerator.h"
#include "game/authoring/PathCreator.h"
#include "game/level/LineFixture.h"

using engine::SceneObject;

namespace {

// Reads the music time as the generator beside it does, in the same update phase.
class TimeProbe : public engine::Behaviour {
public:
    engine::Ref<engine::AudioSource> source;
    std::vector<float> seen;
    // Without a source the reading is -1, which cannot be mistaken for a playing time.
    void update() override { seen.push_back(source ? source->time() : -1.0f); }
};

// A line standing still on the ground (it is never started), a recorder on it and a beat player
// with two minutes and a bit of silent music.
class BeatTaps : public LineFixture {
protected:
    // Both objects are inactive while their components are added and filled in, so the fields are
    // set by the time the objects are activated. The generator's pathCreator is left unset,
    // because finding it is part of what is tested.
    MusicTapGenerator* player(const std::string* text = nullptr, float offset = 0, bool apply = true) {
        ground(-50, 50, -50, 50);
        makeCube();
        cubeObj->setActive(false);
        recorder = cubeObj->addComponent<PathCreator>();
        recorder->turnTemplate = templateOf("Turn", nlohmann::json::array());
        cubeObj->setActive(true);

        SceneObject* o = SceneObject::create("Beats");
        o->setActive(false);
        music = o->addComponent<engine::AudioSource>();
        music->playOnAwake = false;
        // 13000 mono samples at 100 a second last 130 seconds, which reaches past the last default
        // beat at 120.6.
        music->setClip(engine::AudioClip::fromSamples(std::vector<float>(130 * 100, 0.0f), 1, 100, "song"));
        probe = o->addComponent<TimeProbe>();
        probe->source = music;
        auto* g = o->addComponent<MusicTapGenerator>();
        g->cube = cube;
        g->musicSource = music;
        g->musicOffset = offset;
        g->applyMusicMotion = apply;
        if (text) g->timestampsText = *text;
        o->setActive(true);
        // This frame passes before the music plays, so the timestamps are parsed when the test
        // gets the generator and no beat has been taken.
        frame();
        return g;
    }
    // turnLoop stands at 1 on a line that has not turned yet.
    int turns() const { return cube->turnLoop - 1; }
    PathCreator* recorder = nullptr;
    engine::AudioSource* music = nullptr;
    TimeProbe* probe = nullptr;
};

TEST_F(BeatTaps, DefaultListParsesWithTheOffsetAdded) {
    MusicTapGenerator* g = player(nullptr, 0.5f);
    ASSERT_EQ(g->timestamps.size(), 75u);
    // The first default beat is 2.47 and the last 120.6, each moved by the offset of 0.5.
    EXPECT_FLOAT_EQ(g->timestamps.front(), 2.97f);
    EXPECT_FLOAT_EQ(g->timestamps.back(), 121.1f);
    EXPECT_EQ(g->pathCreator.get(), recorder) << "found on the line's own object";
}

TEST_F(BeatTaps, FirstBeatFiresOnTheFirstFrameAtOrAfterItsTime) {
    MusicTapGenerator* g = player(nullptr, 0.5f);
    music->play();
    // Drops the reading from the setup frame, so what remains was read after play().
    probe->seen.clear();
    // Stops on the frame that takes the beat, which makes the last reading the one that triggered
    // it and the reading before it still too early. The cap of 240 frames ends the loop if no beat
    // comes.
    for (int i = 0; i < 60 * 4 && g->tapIndex == 0; ++i) frame();
    ASSERT_EQ(g->tapIndex, 1);
    const std::vector<float>& seen = probe->seen;  // what each frame's update read
    ASSERT_GE(seen.size(), 2u);
    EXPECT_GE(seen.back(), 2.97f);
    EXPECT_LT(seen[seen.size() - 2], 2.97f);
    EXPECT_EQ(turns(), 1);
    EXPECT_EQ(recorder->turnParent->childCount(), 1u);
}

TEST_F(BeatTaps, BeatsInOneFrameArePlayedOnConsecutiveFrames) {
    const std::string text = "1,1.001,1.002";
    MusicTapGenerator* g = player(&text);
    music->play();
    // All three beats are due at 1.5, but one is taken per frame, so the backlog needs three
    // frames to clear.
    music->setTime(1.5f);
    frame();
    EXPECT_EQ(g->tapIndex, 1);
    frame();
    EXPECT_EQ(g->tapIndex, 2);
    frame();
    EXPECT_EQ(g->tapIndex, 3);
    EXPECT_EQ(turns(), 3);
}

TEST_F(BeatTaps, ASeekOfThirtySecondsSkipsTheBeatsBetweenWithoutPlayingThem) {
    MusicTapGenerator* g = player();
    music->play();
    music->setTime(5);
    frames(3);
    EXPECT_EQ(g->tapIndex, 3);  // 2.47, 3.33 and 4.33 played, one a frame
    const int before = turns();
    music->setTime(35);
    frame();
    EXPECT_EQ(g->tapIndex, 22) << "the count of beats before 35 s";
    EXPECT_EQ(turns(), before) << "skipped beats are not played";
    // The next beat is 38.1, so three frames from 37.9 must leave the index alone.
    music->setTime(37.9f);
    frames(3);
    EXPECT_EQ(g->tapIndex, 22);
    music->setTime(38.2f);
    frame();
    EXPECT_EQ(g->tapIndex, 23) << "resumes with 38.1";
    EXPECT_EQ(turns(), before + 1);
}

TEST_F(BeatTaps, NothingAfterTheLastBeatAndNothingBackwards) {
    MusicTapGenerator* g = player();
    music->play();
    // A jump this long skips the beats before it in a single frame, leaving just the last one, at
    // 120.6, which the next seek passes.
    music->setTime(120.5f);
    frame();
    EXPECT_EQ(g->tapIndex, 74);
    music->setTime(120.7f);
    frame();
    EXPECT_EQ(g->tapIndex, 75);
    const int after = turns();
    // Going back to 3 puts the music before most beats again, yet the index stays at the end and
    // nothing is replayed.
    music->setTime(3);
    frames(10);
    EXPECT_EQ(g->tapIndex, 75);
    EXPECT_EQ(turns(), after);
}

TEST_F(BeatTaps, WithoutMusicMotionItAdvancesButTurnsNothing) {
    MusicTapGenerator* g = player(nullptr, 0, false);
    music->play();
    music->setTime(10);
    frames(10);
    // Seven beats lie before 10 s, and ten frames are enough to take them one at a time.
    EXPECT_EQ(g->tapIndex, 7);
    EXPECT_EQ(turns(), 0);
    EXPECT_EQ(recorder->turnParent->childCount(), 0u);
}

TEST_F(BeatTaps, AMalformedPieceIsNamedAndSkipped) {
    // The capture has to exist before player(), since the text is parsed in there.
    engine::LogCapture log;
    const std::string text = "1,,x2,3.5";
    MusicTapGenerator* g = player(&text);
    ASSERT_EQ(g->timestamps.size(), 2u);
    EXPECT_FLOAT_EQ(g->timestamps[1], 3.5f);
    int errors = 0;
    for (const auto& l : log.lines())
        if (l.level == engine::LogLevel::Error && l.msg.find("timestampsText") != std::string::npos) ++errors;
    // The empty piece and x2 give one error each, while 1 and 3.5 are kept.
    EXPECT_EQ(errors, 2);
}

TEST_F(BeatTaps, RecorderCopiesTheTemplateBesideTheLineInactiveAndOnlyWhileAlive) {
    // The music is not started here, so a recorded copy can come only from the key taps below.
    player(nullptr, 0, false);
    SceneObject* parent = engine::World::current().find("TurnsMain");
    ASSERT_TRUE(parent);
    EXPECT_EQ(&parent->transform(), recorder->turnParent.get());
    engine::LogCapture log;
    engine::Input::tapKey(engine::KeyCode::UpArrow);
    frame();
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "turn"));
    ASSERT_EQ(parent->transform().childCount(), 1u);
    SceneObject& copy = parent->transform().getChild(0)->sceneObject();
    EXPECT_FALSE(copy.activeSelf());
    cube->isAlive = false;
    engine::Input::tapKey(engine::KeyCode::UpArrow);
    frame();
    EXPECT_EQ(parent->transform().childCount(), 1u) << "nothing recorded after the line died";
}

}  // namespace
