/*
 * Checks AudioEngine's voices in two settings. With no device, update(dt) itself moves each
 * playing voice by dt times pitch, so times can be compared exactly. With a FakeAudioDevice, the
 * device's clock leads and the engine reads it, so a test moves the device on first and updates
 * the engine after. The test and the fake share one State object, through which the test sets
 * latency and mix period and sees what the engine asked for. The later tests hold the main music's
 * time against what is heard, including starts announced ahead through expectPlay, where
 * beginFrame must come before the game's work and update after it.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "FakeAudioDevice.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A clip whose every sample says where it is: frame f of channel c holds (f + 1) / 1000 + c / 10.
std::shared_ptr<AudioClip> countingClip(int frames, int channels, int frequency) {
    // Samples are interleaved: frame f of channel c sits at f * channels + c. In a stereo clip,
    // frame 2 of channel 1 is element 5 and holds 0.003 + 0.1 = 0.103.
    std::vector<float> s(size_t(frames) * size_t(channels));
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            s[size_t(f * channels + c)] = float(f + 1) / 1000.0f + float(c) / 10.0f;
    return AudioClip::fromSamples(std::move(s), channels, frequency, "counting");
}

// The length is rounded to whole samples, so at the default 1000 Hz a clip can only be a multiple
// of a millisecond long. A 1.0 s clip gets 1000 zero samples.
std::shared_ptr<AudioClip> silentClip(double seconds, int frequency = 1000) {
    return AudioClip::fromSamples(std::vector<float>(size_t(std::llround(seconds * frequency))), 1, frequency,
                                  "quiet");
}

void runFrames(AudioEngine& audio, int frames, double dt = kFrame) {
    for (int i = 0; i < frames; ++i) audio.update(dt);
}

// What the silent device must give: time moved by dt × pitch, summed in the same order.
double summed(int frames, double dt, double pitch, double from = 0.0) {
    // Adding step by step matters because the tests compare with EXPECT_EQ. A single product,
    // frames * dt * pitch, rounds differently from repeated addition and could miss in the last
    // bits. Pass `from` to go on from an earlier time or an earlier pitch.
    double t = from;
    for (int i = 0; i < frames; ++i) t += dt * pitch;
    return t;
}

// Runs without a device because init() is not called. The members' order counts: `voice` is
// created by `audio`, so the engine has to be declared first.
class SilentAudio : public ::testing::Test {
protected:
    AudioEngine audio;
    AudioVoiceId voice = audio.createVoice();
};

TEST_F(SilentAudio, aNewVoiceIsStoppedAtZeroWithPlainSettings) {
    EXPECT_FALSE(audio.hasSoundDevice());
    EXPECT_FALSE(audio.isPlaying(voice));
    EXPECT_EQ(audio.time(voice), 0.0);
    EXPECT_EQ(audio.pitch(voice), 1.0f);
    EXPECT_EQ(audio.volume(voice), 1.0f);
    EXPECT_FALSE(audio.loop(voice));
    EXPECT_EQ(audio.clip(voice), nullptr);
}

TEST_F(SilentAudio, timeAdvancesByExactlyFrameTimeTimesPitch) {
    struct Case {
        float pitch;
        double dt;
        int frames;
    };
    // The longest run covers about 9.5 s (500 frames of 1/144 s at pitch 2.75), well inside the
    // 100 s clip, so no case meets the end. At pitch 0 the time stays at zero, yet the voice still
    // counts as playing.
    for (Case c : {Case{1.0f, kFrame, 60}, Case{1.0f, 0.02, 150}, Case{0.5f, kFrame, 90},
                   Case{1.5f, 0.001, 999}, Case{2.75f, 1.0 / 144, 500}, Case{0.0f, kFrame, 30}}) {
        audio.setClip(voice, silentClip(100.0));
        audio.setPitch(voice, c.pitch);
        audio.play(voice);
        runFrames(audio, c.frames, c.dt);
        EXPECT_EQ(audio.time(voice), summed(c.frames, c.dt, c.pitch))
            << "pitch " << c.pitch << " dt " << c.dt;
        EXPECT_TRUE(audio.isPlaying(voice));
        // Taking the clip away leaves nothing of this case's playback for the next one, which
        // starts again from a stopped voice at zero.
        audio.setClip(voice, nullptr);
    }
}

TEST_F(SilentAudio, theSameFramesGiveTheSameTimeEveryRun) {
    std::vector<double> dts = {0.016, 0.017, 0.0165, 0.05, 0.001, 0.0333};
    // Builds a fresh engine for each run, so the two share no state and must agree to the last
    // bit. The 200 uneven frames at pitch 1.1 come to about 4.9 s, short of the clip's 10 s.
    auto run = [&] {
        AudioEngine a;
        auto v = a.createVoice();
        a.setClip(v, silentClip(10.0));
        a.setPitch(v, 1.1f);
        a.play(v);
        for (int i = 0; i < 200; ++i) a.update(dts[size_t(i) % dts.size()]);
        return a.time(v);
    };
    EXPECT_EQ(run(), run());
}

TEST_F(SilentAudio, pitchChangesApplyFromTheNextFrame) {
    audio.setClip(voice, silentClip(100.0));
    audio.play(voice);
    runFrames(audio, 60);
    audio.setPitch(voice, 2.0f);
    runFrames(audio, 30);
    // The inner sum is the time reached when the pitch changed, about 1.0 s. The 30 frames at
    // double pitch add about another second to it, and time already played is not scaled again.
    EXPECT_EQ(audio.time(voice), summed(30, kFrame, 2.0, summed(60, kFrame, 1.0)));
}

TEST_F(SilentAudio, seekingWhilePlayingCarriesOnFromTheNewTime) {
    audio.setClip(voice, silentClip(100.0));
    audio.play(voice);
    runFrames(audio, 10);
    audio.setTime(voice, 42.0);
    EXPECT_EQ(audio.time(voice), 42.0);
    runFrames(audio, 6);
    EXPECT_EQ(audio.time(voice), summed(6, kFrame, 1.0, 42.0));
    EXPECT_TRUE(audio.isPlaying(voice));
}

TEST_F(SilentAudio, playStartsFromATimeSetWhileStopped) {
    audio.setClip(voice, silentClip(100.0));
    audio.setTime(voice, 12.5);
    runFrames(audio, 10);
    EXPECT_EQ(audio.time(voice), 12.5) << "a stopped voice keeps still";
    audio.play(voice);
    EXPECT_EQ(audio.time(voice), 12.5);
    runFrames(audio, 3);
    EXPECT_EQ(audio.time(voice), summed(3, kFrame, 1.0, 12.5));
}

TEST_F(SilentAudio, pauseKeepsTheTimeAndPlayResumesFromIt) {
    audio.setClip(voice, silentClip(100.0));
    audio.play(voice);
    runFrames(audio, 30);
    // Taken before pause(), so the checks below show both that pausing did not move the time and
    // that 30 further frames did not.
    double at = audio.time(voice);
    audio.pause(voice);
    EXPECT_FALSE(audio.isPlaying(voice));
    runFrames(audio, 30);
    EXPECT_EQ(audio.time(voice), at);
    audio.setTime(voice, 3.0);
    EXPECT_EQ(audio.time(voice), 3.0) << "a paused voice can be moved";
    audio.play(voice);
    runFrames(audio, 1);
    // The time written during the pause replaces the one pause() kept, so playback goes on from
    // 3.0 and not from about 0.5.
    EXPECT_EQ(audio.time(voice), 3.0 + kFrame);
}

TEST_F(SilentAudio, stopPutsTimeBackToZero) {
    audio.setClip(voice, silentClip(100.0));
    audio.play(voice);
    runFrames(audio, 30);
    audio.stop(voice);
    EXPECT_FALSE(audio.isPlaying(voice));
    EXPECT_EQ(audio.time(voice), 0.0);
    // Pausing a voice that is already stopped must not bring back the time it had before stop().
    audio.pause(voice);
    EXPECT_EQ(audio.time(voice), 0.0);
}

TEST_F(SilentAudio, theEndOfAClipThatDoesNotLoopStopsItAtZero) {
    audio.setClip(voice, silentClip(1.0));
    // 0.75 and 0.125 have exact binary forms, so the second step lands on 1.0 with no rounding.
    // That lets the test hit the length itself: 0.875 is still playing, 1.0 is the end.
    audio.setTime(voice, 0.75);
    audio.play(voice);
    runFrames(audio, 1, 0.125);
    EXPECT_TRUE(audio.isPlaying(voice));
    runFrames(audio, 1, 0.125);
    EXPECT_FALSE(audio.isPlaying(voice)) << "reaching the length exactly is the end";
    EXPECT_EQ(audio.time(voice), 0.0);
    // Guards against the ended voice creeping forward from zero on later frames.
    runFrames(audio, 5);
    EXPECT_EQ(audio.time(voice), 0.0);
}

TEST_F(SilentAudio, aLoopingClipWraps) {
    struct Case {
        double clipSeconds;
        float pitch;
        double from;
        double dt;
        double expected;
    };
    // Traced: 0.9 + 0.25 = 1.15 wraps to 0.15, and 0.75 + 0.25 lands on the length and reads 0. In
    // the third case 0.3 × 4 = 1.2 passes a 0.5 s clip twice and leaves 0.2, so taking off one
    // length would not be enough. In the last, 1.5 + 2.0 × 0.5 = 2.5 leaves 0.5 of a 2 s clip.
    for (Case c : {Case{1.0, 1.0f, 0.9, 0.25, 0.15}, Case{1.0, 1.0f, 0.75, 0.25, 0.0},
                   Case{0.5, 4.0f, 0.0, 0.3, 0.2}, Case{2.0, 0.5f, 1.5, 2.0, 0.5}}) {
        audio.setClip(voice, silentClip(c.clipSeconds));
        audio.setLoop(voice, true);
        audio.setPitch(voice, c.pitch);
        audio.setTime(voice, c.from);
        audio.play(voice);
        audio.update(c.dt);
        EXPECT_TRUE(audio.isPlaying(voice));
        EXPECT_NEAR(audio.time(voice), c.expected, 1e-12)
            << c.clipSeconds << " s clip from " << c.from << " by " << c.dt << " × " << c.pitch;
        audio.setClip(voice, nullptr);
    }
}

TEST_F(SilentAudio, playingFromTheVeryEndStartsOver) {
    audio.setClip(voice, silentClip(2.0));
    // The length itself is a legal time to write, though no sample lies there. play() has to go
    // back to zero, or the voice would end on its first frame.
    audio.setTime(voice, 2.0);
    audio.play(voice);
    EXPECT_TRUE(audio.isPlaying(voice));
    EXPECT_EQ(audio.time(voice), 0.0);
}

TEST_F(SilentAudio, writtenTimeIsHeldInsideTheClip) {
    struct Case {
        double clipSeconds;  // 0: no clip
        double written;
        double read;
    };
    // The range is zero to the clip's length, both included: 7.0 reads back as 5.0. Without a clip
    // the range shrinks to zero, and a NaN also reads as zero, which matters because a NaN kept in
    // the clock would spoil each later sum.
    for (Case c : {Case{5.0, -1.0, 0.0}, Case{5.0, 7.0, 5.0}, Case{5.0, 2.5, 2.5}, Case{0.0, 2.5, 0.0},
                   Case{5.0, std::nan(""), 0.0}}) {
        audio.setClip(voice, c.clipSeconds > 0.0 ? silentClip(c.clipSeconds) : nullptr);
        audio.setTime(voice, c.written);
        EXPECT_EQ(audio.time(voice), c.read) << c.clipSeconds << " s clip, wrote " << c.written;
    }
}

TEST_F(SilentAudio, settingsAreHeldToWhatTheyCanMean) {
    struct Case {
        float written;
        float pitch;
        float volume;
    };
    // Pitch has a floor of zero but 3.0 passes unchanged, while volume is held between 0 and 1. So
    // the same written 3.0 reads back as 3.0 for one and 1.0 for the other.
    for (Case c : {Case{-1.0f, 0.0f, 0.0f}, Case{0.25f, 0.25f, 0.25f}, Case{3.0f, 3.0f, 1.0f}}) {
        audio.setPitch(voice, c.written);
        audio.setVolume(voice, c.written);
        EXPECT_EQ(audio.pitch(voice), c.pitch) << c.written;
        EXPECT_EQ(audio.volume(voice), c.volume) << c.written;
    }
}

TEST_F(SilentAudio, nothingToPlayIsNotPlaying) {
    audio.play(voice);
    EXPECT_FALSE(audio.isPlaying(voice));
    // A clip with no samples counts the same as no clip at all: play() is accepted but the voice
    // does not start.
    audio.setClip(voice, AudioClip::fromSamples({}, 1, 44100, "empty"));
    audio.play(voice);
    EXPECT_FALSE(audio.isPlaying(voice));
}

TEST_F(SilentAudio, aNewClipStopsTheVoiceAtZero) {
    audio.setClip(voice, silentClip(10.0));
    audio.play(voice);
    runFrames(audio, 20);
    // An equally long and equally silent clip, but another object. What counts is which clip it
    // is, not what it holds, as the next test shows with one shared pointer set twice.
    audio.setClip(voice, silentClip(10.0));
    EXPECT_FALSE(audio.isPlaying(voice));
    EXPECT_EQ(audio.time(voice), 0.0);
}

TEST_F(SilentAudio, theSameClipAgainLeavesItPlaying) {
    auto clip = silentClip(10.0);
    audio.setClip(voice, clip);
    audio.play(voice);
    runFrames(audio, 20);
    audio.setClip(voice, clip);
    EXPECT_TRUE(audio.isPlaying(voice));
    EXPECT_EQ(audio.time(voice), summed(20, kFrame, 1.0));
}

TEST_F(SilentAudio, suspendedAudioStandsStillAndCarriesOn) {
    audio.setClip(voice, silentClip(10.0));
    audio.play(voice);
    runFrames(audio, 10);
    double at = audio.time(voice);
    audio.setSuspended(true);
    runFrames(audio, 100);
    EXPECT_EQ(audio.time(voice), at);
    // isPlaying() tells what the game asked for, so it stays true during a suspension although the
    // time stands still. Code that waits for a voice to finish is therefore not misled by a
    // suspension.
    EXPECT_TRUE(audio.isPlaying(voice));
    audio.setSuspended(false);
    runFrames(audio, 1);
    EXPECT_EQ(audio.time(voice), at + kFrame);
}

TEST_F(SilentAudio, timeScaleNeverReachesTheClock) {
    // The engine passes unscaled time; a frame of no time at all leaves every voice where it was.
    audio.setClip(voice, silentClip(10.0));
    audio.play(voice);
    audio.update(0.0);
    // A negative frame is ignored just like an empty one; it must not run the voice backwards.
    audio.update(-0.5);
    EXPECT_EQ(audio.time(voice), 0.0);
}

TEST_F(SilentAudio, voicesMoveIndependently) {
    auto other = audio.createVoice();
    audio.setClip(voice, silentClip(10.0));
    audio.setClip(other, silentClip(10.0));
    audio.setPitch(other, 2.0f);
    audio.play(voice);
    audio.play(other);
    runFrames(audio, 30);
    audio.pause(voice);
    runFrames(audio, 30);
    EXPECT_EQ(audio.time(voice), summed(30, kFrame, 1.0));
    // The other voice ran through all 60 frames at pitch 2, about 2 s, while the paused one stayed
    // at the time of its 30 frames.
    EXPECT_EQ(audio.time(other), summed(60, kFrame, 2.0));
}

TEST_F(SilentAudio, aDestroyedVoiceIsAStaleHandle) {
    audio.setClip(voice, silentClip(10.0));
    audio.play(voice);
    audio.destroyVoice(voice);
    EXPECT_FALSE(audio.isValid(voice));
    EXPECT_EQ(audio.voiceCount(), 0);

    auto reused = audio.createVoice();
    // The slot is used again, so the index alone cannot tell the new voice from the old one. The
    // handles must still compare unequal, or old handles would steer the new voice.
    EXPECT_EQ(reused.index, voice.index);
    EXPECT_NE(reused, voice);

    // Every call with the stale handle leaves the new voice alone and reads as a blank voice.
    audio.setClip(voice, silentClip(3.0));
    audio.setTime(voice, 1.0);
    audio.setPitch(voice, 2.0f);
    audio.play(voice);
    audio.destroyVoice(voice);
    EXPECT_TRUE(audio.isValid(reused));
    EXPECT_EQ(audio.clip(reused), nullptr);
    EXPECT_EQ(audio.pitch(reused), 1.0f);
    EXPECT_FALSE(audio.isPlaying(voice));
    EXPECT_EQ(audio.time(voice), 0.0);
    EXPECT_FALSE(AudioVoiceId{}) << "a default handle is empty";
    EXPECT_FALSE(audio.isValid(AudioVoiceId{}));
}

// --- latest output samples ---

struct OutputCase {
    const char* name;
    int channels;
    // May name a channel the clip does not have, or be negative; both give silence.
    int channel;
    double time;
    float pitch;
    float volume;
    bool loop;
    std::vector<float> expected;  // 4 samples, oldest first
};

class SilentAudioOutput : public ::testing::TestWithParam<OutputCase> {};

TEST_P(SilentAudioOutput, endsJustBeforeThePlayPosition) {
    const OutputCase& c = GetParam();
    AudioEngine audio;
    auto voice = audio.createVoice();
    // The 100 frames at 100 Hz last one second, so a time of 0.02 puts the head on frame 2.
    audio.setClip(voice, countingClip(100, c.channels, 100));  // one frame per 10 ms
    audio.setLoop(voice, c.loop);
    audio.setPitch(voice, c.pitch);
    audio.setVolume(voice, c.volume);
    audio.setTime(voice, c.time);
    audio.play(voice);

    std::array<float, 4> out;
    // A value no case expects, so an element that getOutputData leaves unwritten fails the
    // comparison instead of passing as silence.
    out.fill(-9.0f);
    // No update() runs between play() and this call, so the window ends at exactly the time that
    // was set.
    audio.getOutputData(voice, out, c.channel);
    for (size_t i = 0; i < out.size(); ++i)
        EXPECT_NEAR(out[i], c.expected[i], 1e-6) << c.name << " [" << i << "]";
}

// Pitch spaces the samples out: at 2.0 the four steps back from frame 50 are frames 48, 46, 44 and
// 42, which hold 0.049 down to 0.043. With the head on frame 2 the two oldest samples fall before
// the start. They are silent without a loop, and with one they come from frames 98 and 99, which
// hold 0.099 and 0.100.
INSTANTIATE_TEST_SUITE_P(
    Cases, SilentAudioOutput,
    ::testing::Values(
        // At 0.5 s the head is on frame 50, so the latest output is frames 46..49 (values 47..50).
        OutputCase{"mono", 1, 0, 0.5, 1.0f, 1.0f, false, {0.047f, 0.048f, 0.049f, 0.050f}},
        OutputCase{"secondChannel", 2, 1, 0.5, 1.0f, 1.0f, false, {0.147f, 0.148f, 0.149f, 0.150f}},
        OutputCase{"volume", 1, 0, 0.5, 1.0f, 0.5f, false, {0.0235f, 0.024f, 0.0245f, 0.025f}},
        OutputCase{"doublePitch", 1, 0, 0.5, 2.0f, 1.0f, false, {0.043f, 0.045f, 0.047f, 0.049f}},
        OutputCase{"beforeTheStart", 1, 0, 0.02, 1.0f, 1.0f, false, {0.0f, 0.0f, 0.001f, 0.002f}},
        OutputCase{"loopWrapsToTheEnd", 1, 0, 0.02, 1.0f, 1.0f, true, {0.099f, 0.100f, 0.001f, 0.002f}},
        OutputCase{"missingChannel", 1, 1, 0.5, 1.0f, 1.0f, false, {0.0f, 0.0f, 0.0f, 0.0f}},
        OutputCase{"negativeChannel", 2, -1, 0.5, 1.0f, 1.0f, false, {0.0f, 0.0f, 0.0f, 0.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SilentAudio, outputFollowsTheClockAndIsSilentWhenNotPlaying) {
    audio.setClip(voice, countingClip(1000, 1, 1000));
    // Longer than the 500 frames played below, so that part of the window must reach back before
    // the clip's start. The -1 shows whether a stopped voice overwrites the whole buffer with
    // silence.
    std::vector<float> out(1024, -1.0f);
    audio.getOutputData(voice, out, 0);
    EXPECT_EQ(out, std::vector<float>(1024, 0.0f)) << "stopped";

    audio.play(voice);
    audio.update(0.5);
    audio.getOutputData(voice, out, 0);
    EXPECT_NEAR(out.back(), 0.5f, 1e-6) << "frame 499, just before the head at 500";
    // The window's last element, 1023, is frame 499. Counting back puts frame 0 at element 524 and
    // leaves 0 to 523 for the time before the clip.
    EXPECT_NEAR(out[1024 - 500], 0.001f, 1e-6) << "the clip's first frame";
    EXPECT_EQ(out[1024 - 500 - 1], 0.0f) << "nothing before the start";

    audio.pause(voice);
    audio.getOutputData(voice, out, 0);
    EXPECT_EQ(out, std::vector<float>(1024, 0.0f)) << "paused";

    audio.getOutputData(AudioVoiceId{}, out, 0);
    EXPECT_EQ(out, std::vector<float>(1024, 0.0f)) << "no voice";
}

// --- devices ---

TEST(AudioEngineInit, withoutADeviceIsSilentAndSaysNothing) {
    LogCapture log;
    AudioEngine audio;
    audio.init(false);
    EXPECT_FALSE(audio.hasSoundDevice());
    EXPECT_EQ(audio.deviceName(), "silent");
    EXPECT_TRUE(log.lines().empty());
}

TEST(AudioEngineInit, aDeviceThatWillNotOpenWarnsOnceAndPlaysSilently) {
    LogCapture log;
    AudioEngine audio;
    // An opener reports failure by returning null and putting the reason in *error. The reason
    // ends up in brackets in the warning checked below.
    audio.init(true, [](std::string* error) -> std::unique_ptr<AudioDevice> {
        *error = "no card";
        return nullptr;
    });
    EXPECT_FALSE(audio.hasSoundDevice());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_EQ(log.lines()[0].msg, "No sound device; playing silently (no card)");

    // After the failed opening the voice must run on frame times alone, to exactly the sum a
    // never-initialised engine gives.
    auto voice = audio.createVoice();
    audio.setClip(voice, silentClip(5.0));
    audio.play(voice);
    runFrames(audio, 60);
    EXPECT_EQ(audio.time(voice), summed(60, kFrame, 1.0));
}

TEST(AudioEngineInit, theProcessHasOneEngine) {
    // Compares addresses, so both calls have to return the same object. The other tests make
    // engines of their own and do not touch this one.
    EXPECT_EQ(&AudioEngine::instance(), &AudioEngine::instance());
}

class DeviceAudio : public ::testing::Test {
protected:
    void SetUp() override {
        // The fake is built around the shared `device` state, so the test can still read and
        // change that state once the engine owns the device.
        audio.init(true, [this](std::string*) { return std::make_unique<FakeAudioDevice>(device); });
        ASSERT_TRUE(audio.hasSoundDevice());
        voice = audio.createVoice();
    }
    // The device plays on by dt, then the engine's frame reads it.
    void frames(int n, double dt = kFrame) {
        for (int i = 0; i < n; ++i) {
            device->advance(dt);
            audio.update(dt);
        }
    }

    std::shared_ptr<FakeAudioDevice::State> device = std::make_shared<FakeAudioDevice::State>();
    AudioEngine audio;
    AudioVoiceId voice;
};

TEST_F(DeviceAudio, settingsReachTheDevice) {
    auto clip = silentClip(4.0);
    audio.setClip(voice, clip);
    audio.setPitch(voice, 1.25f);
    audio.setVolume(voice, 0.5f);
    audio.setLoop(voice, true);
    auto& v = device->only();
    EXPECT_EQ(v.clip, clip);
    EXPECT_EQ(v.pitch, 1.25f);
    EXPECT_EQ(v.volume, 0.5f);
    EXPECT_TRUE(v.loop);
}

TEST_F(DeviceAudio, playStartsTheDeviceFromTheVoicesTime) {
    audio.setClip(voice, silentClip(10.0));
    audio.setTime(voice, 4.0);
    EXPECT_TRUE(device->only().playedFrom.empty()) << "moving a stopped voice plays nothing";
    audio.play(voice);
    EXPECT_EQ(device->only().playedFrom, std::vector<double>{4.0});
    frames(60);
    EXPECT_NEAR(audio.time(voice), 5.0, 1e-9);

    audio.setTime(voice, 2.0);
    // Moving a playing voice reaches the device as a seek, not as a second play, so the sound need
    // not be started anew.
    EXPECT_EQ(device->only().seekedTo, std::vector<double>{2.0});
    frames(30);
    EXPECT_NEAR(audio.time(voice), 2.5, 1e-9);
}

TEST_F(DeviceAudio, theClockFollowsTheDeviceNotTheFrames) {
    audio.setClip(voice, silentClip(100.0));
    audio.play(voice);
    frames(60);
    // The device skipped ahead a quarter second (a stutter); the clock jumps along, forward only.
    device->only().seconds += 0.25;
    frames(1);
    // Counted frames alone would give 1.0 + kFrame. The extra 0.25 shows that the engine takes its
    // time from the device and does not smooth the jump away.
    EXPECT_NEAR(audio.time(voice), 1.0 + 0.25 + kFrame, 1e-9);
}

TEST_F(DeviceAudio, theDeviceRunningOutEndsTheVoice) {
    audio.setClip(voice, silentClip(1.0));
    audio.play(voice);
    frames(30);
    EXPECT_TRUE(audio.isPlaying(voice));
    // The first 30 frames reach 0.5 s. These 40 would reach about 1.17 s, past the 1.0 s clip, so
    // the end falls in the middle of the run and the engine has to learn of it from the device.
    frames(40);
    EXPECT_FALSE(audio.isPlaying(voice));
    EXPECT_EQ(audio.time(voice), 0.0);
    EXPECT_FALSE(device->only().playing);
}

TEST_F(DeviceAudio, pauseAndStopReachTheDevice) {
    audio.setClip(voice, silentClip(10.0));
    audio.play(voice);
    frames(30);
    audio.pause(voice);
    EXPECT_FALSE(device->only().playing);
    double at = audio.time(voice);
    frames(30);
    EXPECT_EQ(audio.time(voice), at);
    audio.play(voice);
    // Resuming hands the device the exact time that the pause kept, so nothing is repeated or
    // skipped.
    EXPECT_EQ(device->only().playedFrom.back(), at);
    audio.stop(voice);
    EXPECT_FALSE(device->only().playing);
    EXPECT_EQ(audio.time(voice), 0.0);
}

TEST_F(DeviceAudio, suspendingPausesTheDeviceAndResumesWhereItWas) {
    audio.setClip(voice, silentClip(10.0));
    audio.play(voice);
    frames(30);
    double at = audio.time(voice);
    audio.setSuspended(true);
    EXPECT_FALSE(device->only().playing);
    // The device's own time passes here while the engine is suspended. The voice must still resume
    // at `at`, so none of this half second may be added.
    frames(30);
    audio.setSuspended(false);
    EXPECT_TRUE(device->only().playing);
    EXPECT_EQ(device->only().playedFrom.back(), at);
}

TEST_F(DeviceAudio, aVoiceThatPlaysWhileSuspendedLeavesTheMusicClockStill) {
    audio.setClip(voice, silentClip(10.0));
    audio.setMainMusic(voice, true);
    audio.play(voice);
    frames(30);
    const double at = audio.time(voice);
    auto beep = audio.createVoice();
    audio.setClip(beep, silentClip(1.0));
    // Set before the suspension and before play(). It lets this one voice start while the engine
    // is suspended, and the main music stays quiet.
    audio.setPlaysWhileSuspended(beep, true);
    audio.setSuspended(true);
    audio.play(beep);
    ASSERT_EQ(device->liveVoices(), 2);
    // The device lists voices in the order they were created: 0 is the music, 1 the beep.
    EXPECT_FALSE(device->voices[0].playing);
    EXPECT_TRUE(device->voices[1].playing);
    frames(30);
    EXPECT_EQ(audio.time(voice), at);
    EXPECT_FALSE(audio.musicAdvance());
    audio.setSuspended(false);
    EXPECT_EQ(device->voices[0].playedFrom.back(), at);
}

TEST_F(DeviceAudio, aNewDeviceTakesOverEveryVoiceAsItWas) {
    auto clip = silentClip(10.0);
    audio.setClip(voice, clip);
    audio.setPitch(voice, 0.75f);
    audio.setVolume(voice, 0.25f);
    audio.play(voice);
    frames(40);
    double at = audio.time(voice);
    auto idle = audio.createVoice();

    auto next = std::make_shared<FakeAudioDevice::State>();
    // The swap happens in mid-play, so the new device must be told to start from `at` (40 frames
    // at pitch 0.75, about 0.5 s) and not from zero. The idle voice moves over too, without being
    // started.
    audio.useDevice(std::make_unique<FakeAudioDevice>(next));
    EXPECT_EQ(device->liveVoices(), 0) << "the old device lets go of its voices";
    ASSERT_EQ(next->liveVoices(), 2);
    const auto& moved = next->voices[0];
    EXPECT_EQ(moved.clip, clip);
    EXPECT_EQ(moved.pitch, 0.75f);
    EXPECT_EQ(moved.volume, 0.25f);
    EXPECT_TRUE(moved.playing);
    EXPECT_EQ(moved.playedFrom, std::vector<double>{at});
    EXPECT_FALSE(next->voices[1].playing);
    EXPECT_TRUE(audio.isValid(idle));

    // Shutting down takes the device away but not the voices: their handles and their playing
    // state live in the engine.
    audio.shutdown();
    EXPECT_EQ(next->liveVoices(), 0);
    EXPECT_FALSE(audio.hasSoundDevice());
    EXPECT_TRUE(audio.isPlaying(voice)) << "playing on, silently";
}

TEST_F(DeviceAudio, destroyingAVoiceFreesItOnTheDevice) {
    audio.destroyVoice(voice);
    EXPECT_EQ(device->liveVoices(), 0);
}

}  // namespace

namespace {

// The scene's main music starts a latency into its clip, so what is heard is its time at once,
// and says how far it moved each frame, per unit of pitch.
TEST_F(DeviceAudio, mainMusicStartsALatencyInAndIsHeardAtItsTimeFromTheFirstFrame) {
    device->latency = 0.040;
    auto music = silentClip(10.0);
    audio.setClip(voice, music);
    audio.setPitch(voice, 1.25f);
    audio.setMainMusic(voice, true);
    audio.setTime(voice, 2.0);
    audio.play(voice);
    ASSERT_EQ(device->only().playedFrom.size(), 1u);
    // Latency is real time, so in clip time it is scaled by pitch: 0.040 × 1.25 = 0.05, and the
    // device starts at 2.05. The engine still reports 2.0, since that is what will be heard.
    EXPECT_NEAR(device->only().playedFrom[0], 2.0 + 0.040 * 1.25, 1e-9);
    EXPECT_DOUBLE_EQ(audio.time(voice), 2.0);
    EXPECT_FALSE(audio.musicAdvance().has_value());  // no update yet

    double heardLagMax = 0;
    for (int i = 0; i < 120; ++i) {
        frames(1);
        ASSERT_TRUE(audio.musicAdvance().has_value());
        // The advance is in real seconds: at pitch 1.25 the clip moves about 20.8 ms a frame,
        // while this must read about 16.7 ms.
        EXPECT_NEAR(*audio.musicAdvance(), kFrame, 1e-6);
        double heard = device->only().seconds - 0.040 * 1.25;
        heardLagMax = std::max(heardLagMax, std::abs(audio.time(voice) - heard));
    }
    EXPECT_LT(heardLagMax, 1e-6);

    // Other voices (effects) start where they are told: their first sound must not be cut.
    AudioVoiceId beep = audio.createVoice();
    audio.setClip(beep, silentClip(1.0));
    audio.play(beep);
    EXPECT_DOUBLE_EQ(device->voices.back().playedFrom.at(0), 0.0);
}

TEST_F(DeviceAudio, noMusicAdvanceWhileItIsNotPlaying) {
    audio.setClip(voice, silentClip(1.0));
    audio.setMainMusic(voice, true);
    frames(1);
    EXPECT_FALSE(audio.musicAdvance().has_value());  // stopped
    audio.play(voice);
    frames(1);
    EXPECT_TRUE(audio.musicAdvance().has_value());
    audio.setSuspended(true);
    frames(1);
    EXPECT_FALSE(audio.musicAdvance().has_value());  // the window lost focus
    audio.setSuspended(false);
    audio.pause(voice);
    frames(1);
    EXPECT_FALSE(audio.musicAdvance().has_value());
    audio.play(voice);
    // Clearing the mark in mid-play ends the advance although the voice goes on sounding.
    audio.setMainMusic(voice, false);
    frames(1);
    EXPECT_FALSE(audio.musicAdvance().has_value());  // plain music does not drive the game
}

TEST_F(SilentAudio, mainMusicAdvancesByTheFrameWhateverItsPitch) {
    audio.setClip(voice, silentClip(10.0));
    audio.setMainMusic(voice, true);
    audio.setPitch(voice, 0.8f);
    audio.play(voice);
    audio.update(0.4);  // a stall: the silent device plays through it as a real one would
    ASSERT_TRUE(audio.musicAdvance().has_value());
    // The clip moved 0.4 × 0.8 = 0.32 s, and the advance is that divided by the pitch, which gives
    // the frame's 0.4 s again. At pitch 0 there is nothing to divide by, so the advance is empty.
    EXPECT_NEAR(*audio.musicAdvance(), 0.4, 1e-9);
    EXPECT_NEAR(audio.time(voice), 0.32, 1e-6);
    audio.setPitch(voice, 0.0f);
    audio.update(kFrame);
    EXPECT_FALSE(audio.musicAdvance().has_value());  // standing music cannot drive time
}

}  // namespace

namespace {

// A device with a clock of its own, driven as the loop drives it: time passes to the frame's
// start, the frame is placed on the device's clock, the game works `busy` seconds (and may start
// or move the music), then the audio update. After each update the clock stands for the frame's
// start, so that is where it is held against what the device plays. `Case` gives the device's
// latency and mix period and the busy time.
template <class Case>
class ClockedDevice : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        // Set before init(), so the device has its latency and mix period from the moment the
        // engine opens it. The `this->` is needed because GetParam() comes from a base that
        // depends on the template parameter.
        device->latency = this->GetParam().latency;
        device->mixPeriod = this->GetParam().mixPeriod;
        audio.init(true, [this](std::string*) { return std::make_unique<FakeAudioDevice>(device); });
        voice = audio.createVoice();
    }
    // Returns what the device has the voice heard at the frame's start (on the line it plays
    // along now, so a voice started or moved during the frame reads where that line puts it).
    double frame(const std::function<void()>& during = {}) {
        // The busy part of the last frame has already passed on the device, so only the rest is
        // added. With busy at 4 ms this is about 12.7 ms, then 4 ms more below, and frame starts
        // stay one kFrame apart.
        device->advance(kFrame - spent_);
        audio.beginFrame(kFrame);
        if (drivesGameTime) Time::beginFrame(kFrame);
        device->advance(this->GetParam().busy);
        spent_ = this->GetParam().busy;
        // Runs after the busy time, so a play or a seek made here reaches the device late in the
        // frame, as it would from game code.
        if (during) during();
        audio.update(kFrame);
        // By now the device has moved on past the frame's start by the busy time. Taking that off,
        // in clip time, gives what was heard at the start, which is the moment the engine's clock
        // stands for.
        return heardNow() - spent_ * double(device->voices.at(0).pitch);
    }
    double heardNow() {
        const auto& v = device->voices.at(0);
        // The device's position is what it is mixing; the ear is one latency behind. At 0.040 s
        // and pitch 1.25 that is 0.05 s of the clip.
        return v.seconds - device->latency * double(v.pitch);
    }

    std::shared_ptr<FakeAudioDevice::State> device = std::make_shared<FakeAudioDevice::State>();
    AudioEngine audio;
    AudioVoiceId voice;
    bool drivesGameTime = false;  // the frame also moves the game's clock
    // How far the device already is past the last frame's start; the next frame() takes it off.
    double spent_ = 0.0;
};

struct ClockedCase {
    const char* name;
    float pitch = 1.0f;
    double latency = 0.040;
    double mixPeriod = 0.025;
    // Seconds, and shorter than kFrame, because frame() moves the device by kFrame minus this.
    double busy = 0.0;
    bool seek = false;  // moved while playing, later in the run
};

using ClockedDeviceAudio = ClockedDevice<ClockedCase>;

TEST_P(ClockedDeviceAudio, mainMusicIsHeardAtItsTimeFromTheFrameItStartsIn) {
    const ClockedCase& c = GetParam();
    audio.setClip(voice, silentClip(20.0));
    audio.setPitch(voice, c.pitch);
    audio.setMainMusic(voice, true);
    audio.setTime(voice, 2.0);
    for (int i = 0; i < 60; ++i) frame();  // the device runs before any level does

    // A mix period that never lines up with the frames leaves the device's clock read a little
    // late for a while; half a millisecond is well inside what a player can tell.
    const double tolerance = 0.0005;
    double previous = 0.0;
    for (int i = 0; i < 180; ++i) {
        // Halfway through the run, when the music has long settled, so the seek is tested apart
        // from the start.
        bool seekNow = c.seek && i == 90;
        double heard = frame([&] {
            if (i == 0) audio.play(voice);
            if (seekNow) audio.setTime(voice, 9.0);
        });
        // The frame a voice starts (or moves) in counts whole, as on the silent device.
        if (i == 0) {
            EXPECT_NEAR(audio.time(voice), 2.0 + kFrame * c.pitch, 1e-9);
        }
        if (seekNow) {
            EXPECT_NEAR(audio.time(voice), 9.0 + kFrame * c.pitch, 1e-9);
        }
        ASSERT_NEAR(audio.time(voice), heard, tolerance) << "frame " << i;
        ASSERT_TRUE(audio.musicAdvance().has_value());
        // No wait for the latency to pass, and no jump once it has.
        if (i > 0 && !seekNow) {
            EXPECT_NEAR(*audio.musicAdvance(), kFrame, tolerance) << "frame " << i;
            EXPECT_GT(audio.time(voice), previous);
        }
        previous = audio.time(voice);
    }
}

// The default 25 ms mix period is one and a half frames, so the two meet again every 50 ms. At
// 1024/44100 s, about 23.2 ms, they do not meet again within the 240 frames of a run, which tests
// a clock read at ever-changing points of a mix.
INSTANTIATE_TEST_SUITE_P(
    Devices, ClockedDeviceAudio,
    ::testing::Values(ClockedCase{.name = "plain"}, ClockedCase{.name = "fastPitch", .pitch = 1.25f},
                      ClockedCase{.name = "slowPitch", .pitch = 0.8f},
                      ClockedCase{.name = "noLatency", .latency = 0.0},
                      ClockedCase{.name = "mixPeriodAcrossFrames", .mixPeriod = 1024.0 / 44100.0},
                      ClockedCase{.name = "startedLateInTheFrame", .busy = 0.004},
                      ClockedCase{.name = "seekedWhilePlaying", .pitch = 1.1f, .seek = true},
                      ClockedCase{.name = "seekedLateInTheFrame", .busy = 0.009, .seek = true}),
    [](const auto& info) { return std::string(info.param.name); });

// Effects are not the music: they start where they are told, whatever the device's clock says.
TEST(ClockedDeviceAudioPlain, otherVoicesStartWhereTheyAreTold) {
    auto device = std::make_shared<FakeAudioDevice::State>();
    device->latency = 0.040;
    device->mixPeriod = 0.025;
    AudioEngine audio;
    audio.init(true, [&](std::string*) { return std::make_unique<FakeAudioDevice>(device); });
    AudioVoiceId beep = audio.createVoice();
    audio.setClip(beep, silentClip(1.0));
    // Moves the device's clock on before the play, so a start that wrongly made up for latency or
    // elapsed time would show as something other than 0.0.
    device->advance(0.01);
    audio.beginFrame(kFrame);
    audio.play(beep);
    EXPECT_DOUBLE_EQ(device->voices.at(0).playedFrom.at(0), 0.0);
}

}  // namespace

namespace {

// A delayed start of the music (a player's sync offset): the game says when it will play, and
// plays then, in the first frame whose time reaches it, as a routine's wait does.
struct DelayedCase {
    const char* name;
    float pitch = 1.0f;
    // Seconds of game time between the expectPlay() call and the moment play() is due.
    double delay = 0.25;
    double latency = 0.040;
    double mixPeriod = 0.025;
    double busy = 0.0;
    bool issuedAhead = true;  // the delay leaves room to get going before play()
};

class DelayedStart : public ClockedDevice<DelayedCase> {
protected:
    void SetUp() override {
        // The game's clock is shared by the whole process, so it is reset before each case and
        // again in TearDown; otherwise one test's time would leak into the next.
        Time::reset();
        drivesGameTime = true;
        // Has to come before the lines below, as it opens the device and creates `voice`.
        ClockedDevice::SetUp();
        audio.setClip(voice, silentClip(20.0));
        audio.setPitch(voice, GetParam().pitch);
        audio.setMainMusic(voice, true);
        audio.setTime(voice, 2.0);
    }
    void TearDown() override { Time::reset(); }
};

TEST_P(DelayedStart, isHeardFromItsStartWhenTheGameStartsIt) {
    const DelayedCase& c = GetParam();
    for (int i = 0; i < 60; ++i) frame();
    double due = 0.0;
    frame([&] {
        // Read inside the frame, after Time::beginFrame, so `due` counts from the same game time
        // that the waiting code compares with later. expectPlay() only announces the start; the
        // voice must not show as playing yet.
        due = Time::timeAsDouble() + c.delay;
        audio.expectPlay(voice, due);
    });
    bool played = false;
    int sincePlay = -1;
    for (int i = 0; i < 120; ++i) {
        double heard = frame([&] {
            // The small margin absorbs rounding in the summed frame times. A delay of 0.25 s is 15
            // frames, and a sum that came out a hair short would otherwise put play() off by a
            // whole frame.
            if (!played && Time::timeAsDouble() + 1e-9 >= due) {
                // A failed ASSERT here leaves only the lambda; the frame around it still runs to
                // its end.
                ASSERT_FALSE(audio.isPlaying(voice));
                EXPECT_DOUBLE_EQ(audio.time(voice), 2.0) << "nothing moves before the game starts it";
                audio.play(voice);
                played = true;
            }
        });
        if (!played) continue;
        ++sincePlay;
        const auto& from = device->voices.at(0).playedFrom;
        // The early start and the later play() must be one and the same start on the device. A
        // second entry would mean the music was begun again, which could be heard.
        ASSERT_EQ(from.size(), 1u) << "started on the device once";
        if (c.issuedAhead) {
            // Nothing before the start point, and at most a frame of it cut.
            EXPECT_GE(from[0], 2.0);
            // At pitch 1 the limit is 2.0 + 0.0167 + 0.025, about 2.042. A start from further in
            // would cut off more of the opening than frame and mix timing explain.
            EXPECT_LT(from[0], 2.0 + (kFrame + c.mixPeriod) * c.pitch);
        }
        // Heard at its time from the first frame, as a start without a delay is.
        ASSERT_NEAR(audio.time(voice), heard, 0.0005) << "frame " << sincePlay;
        if (sincePlay > 0) {
            EXPECT_NEAR(*audio.musicAdvance(), kFrame, 0.0005) << "frame " << sincePlay;
        }
    }
    // Before play() the loop skips its checks, so a run that never got to `due` would pass unseen
    // without this. The longest delay, 1.0 s, is 60 of the 120 frames.
    EXPECT_TRUE(played);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, DelayedStart,
    ::testing::Values(DelayedCase{.name = "plain"}, DelayedCase{.name = "fastPitch", .pitch = 1.25f},
                      DelayedCase{.name = "slowPitch", .pitch = 0.8f, .delay = 1.0},
                      DelayedCase{.name = "mixPeriodAcrossFrames", .mixPeriod = 1024.0 / 44100.0},
                      DelayedCase{.name = "busyFrames", .busy = 0.006},
                      // Shorter than the device's delay: started further in at play(), as without one.
                      DelayedCase{.name = "shorterThanTheLatency", .delay = 0.02, .issuedAhead = false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceAudio, anEarlyStartIsTakenBackWhenThePlayDoesNotCome) {
    struct Case {
        const char* name;
        std::function<void(AudioEngine&, AudioVoiceId)> instead;
        int framesAfter;  // until it must be quiet
    };
    // The first three break off the plan in different ways and must be quiet after one frame. The
    // last does nothing at all, so the engine itself has to give up on the announced play; it gets
    // 120 frames, or 2 s.
    const Case cases[] = {
        {"stopped", [](AudioEngine& a, AudioVoiceId v) { a.stop(v); }, 1},
        {"paused (its object switched off)", [](AudioEngine& a, AudioVoiceId v) { a.pause(v); }, 1},
        {"window lost focus", [](AudioEngine& a, AudioVoiceId) { a.setSuspended(true); }, 1},
        {"never played", [](AudioEngine&, AudioVoiceId) {}, 120},
    };
    device->latency = 0.040;
    device->mixPeriod = 0.025;
    audio.setClip(voice, silentClip(20.0));
    audio.setMainMusic(voice, true);
    for (const Case& c : cases) {
        // Puts the game's clock back so that 0.1 is again about six frames ahead for each case,
        // and the next line lifts the suspension that the third case leaves behind.
        Time::reset();
        audio.setSuspended(false);
        audio.expectPlay(voice, 0.1);
        auto step = [&] {
            device->advance(kFrame);
            audio.beginFrame(kFrame);
            Time::beginFrame(kFrame);
            audio.update(kFrame);
        };
        // Stops at the first frame in which the device plays. Four steps are about 67 ms, short of
        // the 100 ms announced, so the device must be running before the play is due for this to
        // succeed.
        for (int i = 0; i < 4 && !device->only().playing; ++i) step();
        ASSERT_TRUE(device->only().playing) << c.name << ": started ahead of the play";
        // The device already runs, but the game has not called play(), so the engine must not
        // report the voice as playing.
        EXPECT_FALSE(audio.isPlaying(voice)) << c.name;
        c.instead(audio, voice);
        for (int i = 0; i < c.framesAfter; ++i) step();
        EXPECT_FALSE(device->only().playing) << c.name;
        EXPECT_FALSE(audio.isPlaying(voice)) << c.name;
    }
    Time::reset();
}

}  // namespace

TEST_F(DeviceAudio, aChannelGainScalesItsVoicesAtOnceAndOnlyThem) {
    audio.setVolume(voice, 0.5f);
    auto music = audio.createVoice();
    audio.setMainMusic(music, true);
    EXPECT_EQ(audio.channel(music), MixChannel::Music) << "a scene's music is on the music channel";
    EXPECT_EQ(audio.channel(voice), MixChannel::Effects);
    // The device is given volume times channel gain: 0.5 × 0.4 = 0.2 for the effect. The change
    // applies at once, with no update() between, and the music voice keeps its 1.0.
    audio.setChannelGain(MixChannel::Effects, 0.4f);
    EXPECT_FLOAT_EQ(device->voices[0].volume, 0.2f);
    EXPECT_FLOAT_EQ(device->voices[1].volume, 1.0f);
    audio.setChannelGain(MixChannel::Music, 0.0f);
    EXPECT_FLOAT_EQ(device->voices[1].volume, 0.0f);
    audio.setVolume(voice, 1.0f);
    EXPECT_FLOAT_EQ(device->voices[0].volume, 0.4f) << "a volume change keeps the channel's gain";
    // Gains are held to at most 1, as volumes are, so a channel can only lower its voices.
    audio.setChannelGain(MixChannel::Effects, 7.0f);
    EXPECT_EQ(audio.channelGain(MixChannel::Effects), 1.0f);
    audio.setChannelGain(MixChannel::Music, 1.0f);
}
