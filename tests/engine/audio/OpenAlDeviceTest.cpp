#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "AudioTestFiles.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/backend/OpenAlDevice.h"

using namespace engine;

namespace {

// OpenAL Soft picks its drivers once, at its first call in the process. Only these tests touch
// it, and each asks for the null driver first: it mixes in real time with no sound card, so
// offsets move as they would on a real one. Where even that will not open, the tests skip.
void wantNullDriver() { ::setenv("ALSOFT_DRIVERS", "null", 1); }

std::unique_ptr<OpenAlDevice> openNullDevice() {
    wantNullDriver();
    std::string error;
    return OpenAlDevice::open(&error);
}

#define OPEN_OR_SKIP(device)        \
    auto device = openNullDevice(); \
    if (!device) GTEST_SKIP() << "OpenAL opens no device on this machine"

// Waits for the device to get somewhere; the deadline only stops a broken device from hanging
// the run, it measures nothing.
bool eventually(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

std::shared_ptr<AudioClip> tone(double seconds, int channels = 2, int frequency = 44100) {
    std::vector<double> hz(size_t(channels), 440.0);
    std::vector<float> amplitude(size_t(channels), 0.25f);
    return AudioClip::fromSamples(AudioTestFiles::tones(hz, amplitude, seconds, frequency), channels,
                                  frequency, "tone");
}

TEST(OpenAlDevice, opensWithTheNullDriver) {
    OPEN_OR_SKIP(device);
    EXPECT_FALSE(device->name().empty());
    EXPECT_TRUE(device->reportsPosition());
    EXPECT_TRUE(device->hasLatencyQuery()) << "OpenAL Soft has had AL_SOFT_source_latency for years";
}

TEST(OpenAlDevice, aPlayingVoiceMovesThroughTheClip) {
    OPEN_OR_SKIP(device);
    int voice = device->createVoice();
    ASSERT_GE(voice, 0);
    device->setClip(voice, tone(3.0));
    device->play(voice, 0.0);
    EXPECT_TRUE(device->position(voice).playing);
    EXPECT_TRUE(eventually([&] { return device->position(voice).seconds > 0.1; }));
    EXPECT_TRUE(device->position(voice).playing);
}

TEST(OpenAlDevice, startsAndSeeksWhereItIsTold) {
    OPEN_OR_SKIP(device);
    int voice = device->createVoice();
    device->setClip(voice, tone(3.0));
    device->play(voice, 1.0);
    EXPECT_GT(device->position(voice).seconds, 0.5) << "the offset applies to this start";
    EXPECT_TRUE(eventually([&] { return device->position(voice).seconds > 1.05; }));

    device->seek(voice, 2.5);
    EXPECT_TRUE(eventually([&] { return device->position(voice).seconds > 2.5; }));
    EXPECT_TRUE(device->position(voice).playing);

    // Stopped, then played from somewhere else: the old position is gone.
    device->stop(voice);
    EXPECT_FALSE(device->position(voice).playing);
    device->play(voice, 0.5);
    auto at = device->position(voice);
    EXPECT_TRUE(at.playing);
    EXPECT_LT(at.seconds, 1.0);
}

TEST(OpenAlDevice, aClipThatDoesNotLoopRunsOut) {
    OPEN_OR_SKIP(device);
    int voice = device->createVoice();
    device->setClip(voice, tone(0.1));
    device->play(voice, 0.0);
    EXPECT_TRUE(eventually([&] { return !device->position(voice).playing; }));
}

TEST(OpenAlDevice, aLoopingClipGoesRound) {
    OPEN_OR_SKIP(device);
    int voice = device->createVoice();
    auto clip = tone(0.1);
    device->setClip(voice, clip);
    device->setLoop(voice, true);
    device->play(voice, 0.05);
    // Seen near the end and then near the start again: it wrapped instead of stopping.
    EXPECT_TRUE(eventually([&] { return device->position(voice).seconds > 0.08; }));
    EXPECT_TRUE(eventually([&] {
        double s = device->position(voice).seconds;
        return s > 0.0 && s < 0.04;
    }));
    EXPECT_TRUE(device->position(voice).playing);
}

TEST(OpenAlDevice, pauseHoldsThePosition) {
    OPEN_OR_SKIP(device);
    int voice = device->createVoice();
    device->setClip(voice, tone(3.0));
    device->play(voice, 0.0);
    ASSERT_TRUE(eventually([&] { return device->position(voice).seconds > 0.1; }));
    device->pause(voice);
    auto held = device->position(voice);
    EXPECT_FALSE(held.playing);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_NEAR(device->position(voice).seconds, held.seconds, 1e-3);
}

TEST(OpenAlDevice, takesEveryChannelLayoutAndSharesBuffers) {
    OPEN_OR_SKIP(device);
    for (int channels : {1, 2, 3, 6}) {
        auto clip = tone(1.0, channels, 22050);
        int a = device->createVoice();
        int b = device->createVoice();
        device->setClip(a, clip);
        device->setClip(b, clip);
        device->play(b, 0.0);
        // Letting go of one voice must leave the other's buffer alone.
        device->destroyVoice(a);
        EXPECT_TRUE(device->position(b).playing) << channels << " channels";
        EXPECT_TRUE(eventually([&] { return device->position(b).seconds > 0.05; }))
            << channels << " channels";
        device->destroyVoice(b);
    }
}

TEST(OpenAlDevice, aVoiceWithoutAClipReportsNothing) {
    OPEN_OR_SKIP(device);
    int voice = device->createVoice();
    device->play(voice, 0.0);
    EXPECT_FALSE(device->position(voice).playing);
    device->setClip(voice, AudioClip::fromSamples({}, 2, 44100));
    device->play(voice, 0.0);
    EXPECT_FALSE(device->position(voice).playing);
    EXPECT_FALSE(device->position(-1).playing);
    EXPECT_FALSE(device->position(99).playing);
}

// The device's clock is what places every reading in time: a voice reads where it is on that
// clock, from the block it starts in on, and moves along it at its pitch.
TEST(OpenAlDevice, voicesAreReadOnTheDevicesClock) {
    OPEN_OR_SKIP(device);
    if (!device->hasDeviceClock()) GTEST_SKIP() << "this OpenAL has no device clock";
    int voice = device->createVoice();
    device->setClip(voice, tone(3.0));
    device->setPitch(voice, 1.25f);
    auto before = device->clock();
    ASSERT_TRUE(before.has_value());
    device->play(voice, 1.0);
    auto start = device->clockedPosition(voice);
    ASSERT_TRUE(start.has_value());
    EXPECT_TRUE(start->playing);
    EXPECT_NEAR(start->seconds, 1.0, 1e-3) << "not yet mixed: it reads its start point";
    // The two come through different units (seconds, nanoseconds): equal may round either way.
    EXPECT_GE(start->clock, before->device - 1e-9);
    ASSERT_TRUE(eventually([&] { return device->clock()->device > start->clock + 0.2; }));
    auto later = device->clockedPosition(voice);
    ASSERT_TRUE(later.has_value());
    EXPECT_NEAR(later->seconds - start->seconds, (later->clock - start->clock) * 1.25, 1e-3);
    auto host = device->clock();
    EXPECT_GE(host->device, later->clock);
}

TEST(OpenAlDevice, drivesTheEnginesClockSmoothly) {
    wantNullDriver();
    AudioEngine audio;
    audio.init(true);
    if (!audio.hasSoundDevice()) GTEST_SKIP() << "OpenAL opens no device on this machine";

    auto voice = audio.createVoice();
    audio.setClip(voice, tone(5.0));
    audio.play(voice);
    auto last = std::chrono::steady_clock::now();
    double previous = audio.time(voice);
    int frames = 0;
    int notForward = 0;
    bool reached = eventually([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        auto now = std::chrono::steady_clock::now();
        double wall = std::chrono::duration<double>(now - last).count();
        audio.beginFrame(wall);
        audio.update(wall);
        last = now;
        ++frames;
        if (!(audio.time(voice) > previous)) ++notForward;
        previous = audio.time(voice);
        return audio.time(voice) > 0.5;
    });
    EXPECT_TRUE(reached);
    EXPECT_TRUE(audio.isPlaying(voice));
    EXPECT_GT(frames, 10);
    EXPECT_EQ(notForward, 0);
}

}  // namespace
