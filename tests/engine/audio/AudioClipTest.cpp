/*
 * Covers how sound clips come to be and what reading them gives. Files in several formats are
 * written from known tones, loaded and compared with what was written; broken files and impossible
 * shapes must give null and exactly one logged error. Further tests build clips from samples in
 * memory, and the last ones check that a file decoded piece by piece equals one decoded in a
 * single go. Whether prepare() decodes everything is a switch shared by all clips, so tests that
 * depend on it set it themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "AudioTestFiles.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/backend/SndfileCodec.h"
#include "engine/log/Log.h"

using namespace engine;
using namespace std::string_literals;

namespace {

// One file to write and read back. The frame count follows from seconds * frequency: 0.5 s at
// 22050 Hz is 11025 frames.
struct FormatCase {
    const char* file;
    AudioFileFormat format;
    int channels;
    int frequency;
    double seconds;
    // Largest difference from the written samples we accept: the quantisation of 16-bit files,
    // nothing for float, and what a lossy encoder leaves of a plain tone.
    double tolerance;
};

class AudioClipFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(AudioClipFormats, decodesWholeFileIntoInterleavedFloats) {
    const FormatCase& c = GetParam();
    AudioTestFiles files;
    // Each channel gets its own loudness, so swapped or mixed channels show up.
    std::vector<double> hz = {440.0, 660.0, 880.0};
    std::vector<float> amplitude = {0.5f, 0.25f, 0.125f};
    // Cuts both lists to the channels in use: a mono case keeps 440 Hz at 0.5. The lists hold
    // three entries, so a case with more channels would get zeros, that is silent channels, unless
    // they are extended.
    hz.resize(size_t(c.channels));
    amplitude.resize(size_t(c.channels));
    auto written = AudioTestFiles::tones(hz, amplitude, c.seconds, c.frequency);
    std::string path = files.write(c.file, written, c.channels, c.frequency, c.format);

    // The capture starts after the file is written, so just the lines logged by the load are
    // counted.
    LogCapture log;
    // A marker instead of an empty string, to show that a successful load leaves the caller's
    // string alone.
    std::string error = "untouched";
    auto clip = AudioClip::load(path, &error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(error, "untouched");

    EXPECT_EQ(clip->name(), path);
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->frequency(), c.frequency);
    // The written vector is interleaved, so it holds channels times as many values as frames: 0.25
    // s of stereo at 44100 Hz is 22050 values but 11025 frames.
    EXPECT_EQ(clip->frameCount(), std::int64_t(written.size()) / c.channels);
    EXPECT_NEAR(clip->lengthSeconds(), c.seconds, 1e-9);
    ASSERT_EQ(clip->samples().size(), written.size());

    std::vector<float> read(clip->samples().begin(), clip->samples().end());
    // A sine's RMS is its amplitude / sqrt(2), so 0.5 should give about 0.354, within 0.01. As the
    // amplitudes halve from channel to channel, a swap misses by far more than that.
    for (int ch = 0; ch < c.channels; ++ch)
        EXPECT_NEAR(AudioTestFiles::rms(read, c.channels, ch), amplitude[size_t(ch)] / std::sqrt(2.0),
                    0.02 * amplitude[size_t(ch)])
            << "channel " << ch;
    // RMS would not notice a clip shifted in time or turned upside down; the largest difference at
    // a single sample does.
    double worst = 0.0;
    for (size_t i = 0; i < read.size(); ++i) worst = std::max(worst, double(std::abs(read[i] - written[i])));
    EXPECT_LE(worst, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    EachFormat, AudioClipFormats,
    ::testing::Values(FormatCase{"mono16.wav", AudioFileFormat::Wav16, 1, 22050, 0.5, 1.0 / 32767},
                      FormatCase{"stereoFloat.wav", AudioFileFormat::WavFloat, 2, 44100, 0.25, 0.0},
                      FormatCase{"three.wav", AudioFileFormat::WavFloat, 3, 8000, 0.1, 0.0},
                      FormatCase{"stereo.flac", AudioFileFormat::Flac16, 2, 48000, 0.5, 1.0 / 32767},
                      FormatCase{"mono.ogg", AudioFileFormat::OggVorbis, 1, 44100, 1.0, 0.05},
                      FormatCase{"stereo.ogg", AudioFileFormat::OggVorbis, 2, 44100, 1.0, 0.05}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so mono16.wav becomes
        // mono16_wav.
        std::string n = info.param.file;
        for (char& ch : n)
            if (ch == '.') ch = '_';
        return n;
    });

// With exists false nothing is written, and the test only builds a path to a file that is not
// there.
struct BadFileCase {
    const char* name;
    const char* file;
    bool exists;
    // A std::string and not a char pointer, because the cut headers contain zero bytes. The s
    // suffix on those literals keeps the bytes after the first zero.
    std::string bytes;
};

class AudioClipRefuses : public ::testing::TestWithParam<BadFileCase> {};

// The caller's string and the log must carry the same text, and it must hold the path, so that
// either one is enough to find the bad file.
TEST_P(AudioClipRefuses, withOneErrorNamingTheFile) {
    const BadFileCase& c = GetParam();
    AudioTestFiles files;
    std::string path = c.exists ? files.writeBytes(c.file, c.bytes) : files.path(c.file);

    LogCapture log;
    std::string error;
    EXPECT_EQ(AudioClip::load(path, &error), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    EXPECT_NE(log.lines()[0].msg.find(path), std::string::npos) << log.lines()[0].msg;
    EXPECT_EQ(error, log.lines()[0].msg);
}

// The error string is optional: leaving it out must neither crash nor change the logging.
TEST_P(AudioClipRefuses, withoutAnErrorStringStillLogsOnce) {
    const BadFileCase& c = GetParam();
    AudioTestFiles files;
    std::string path = c.exists ? files.writeBytes(c.file, c.bytes) : files.path(c.file);

    LogCapture log;
    EXPECT_EQ(AudioClip::load(path), nullptr);
    EXPECT_EQ(log.lines().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    BadFiles, AudioClipRefuses,
    ::testing::Values(BadFileCase{"missing", "nowhere.ogg", false, ""},
                      BadFileCase{"garbage", "music.ogg", true, "this is not a sound, just words in a file"},
                      BadFileCase{"empty", "silence.wav", true, ""},
                      // The right magic with nothing behind it.
                      BadFileCase{"truncatedWav", "cut.wav", true, "RIFF\x24\x00\x00\x00WAVEfmt "s},
                      BadFileCase{"truncatedOgg", "cut.ogg", true, "OggS\x00\x02\x00\x00"s},
                      BadFileCase{"truncatedFlac", "cut.flac", true, "fLaC\x00\x00\x00\x22"s}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AudioClip, refusesAFolder) {
    // A folder exists on disk but holds no sound, and is refused like a broken file: null and one
    // line.
    AudioTestFiles files;
    LogCapture log;
    EXPECT_EQ(AudioClip::load(files.path("")), nullptr);
    EXPECT_EQ(log.lines().size(), 1u);
}

// A sound header with no samples behind it is valid, unlike the empty file among the bad ones:
// callers get a clip of length 0, not null.
TEST(AudioClip, aFileWithNoFramesIsAnEmptyClip) {
    AudioTestFiles files;
    auto clip = AudioClip::load(files.write("nothing.wav", {}, 2, 44100, AudioFileFormat::Wav16));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->frameCount(), 0);
    EXPECT_EQ(clip->lengthSeconds(), 0.0);
    EXPECT_TRUE(clip->samples().empty());
}

TEST(AudioClip, fromSamplesKeepsThemAsGiven) {
    // Six values in two channels are three frames, and at 3 Hz those last one second. sample(2, 0)
    // is value 2 * 2 + 0 = 4, which is 0.3.
    auto clip = AudioClip::fromSamples({0.1f, -0.1f, 0.2f, -0.2f, 0.3f, -0.3f}, 2, 3, "ramp");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "ramp");
    EXPECT_EQ(clip->frameCount(), 3);
    EXPECT_DOUBLE_EQ(clip->lengthSeconds(), 1.0);
    EXPECT_EQ(clip->sample(2, 0), 0.3f);
    EXPECT_EQ(clip->sample(2, 1), -0.3f);
}

TEST(AudioClip, sampleOutsideTheClipIsSilence) {
    // Two mono samples leave frames 0 and 1 and channel 0 as the valid range. Each case below
    // steps just outside one end of it.
    auto clip = AudioClip::fromSamples({0.5f, 0.5f}, 1, 2);
    struct Case {
        std::int64_t frame;
        int channel;
    };
    for (Case c : {Case{-1, 0}, Case{2, 0}, Case{0, 1}, Case{0, -1}})
        EXPECT_EQ(clip->sample(c.frame, c.channel), 0.0f) << c.frame << "/" << c.channel;
}

// A refused shape gives null and one error that names the clip. The last case has three samples
// for two channels, which leaves one sample without a partner.
TEST(AudioClip, fromSamplesRefusesShapesThatCannotBeAClip) {
    struct Case {
        const char* name;
        std::vector<float> samples;
        int channels;
        int frequency;
    };
    const Case cases[] = {
        {"no channels", {0.0f}, 0, 44100},
        {"negative channels", {0.0f}, -2, 44100},
        {"no frequency", {0.0f}, 1, 0},
        {"half a frame", {0.0f, 0.0f, 0.0f}, 2, 44100},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, so that the count of one starts from zero.
        LogCapture log;
        EXPECT_EQ(AudioClip::fromSamples(c.samples, c.channels, c.frequency, c.name), nullptr) << c.name;
        ASSERT_EQ(log.lines().size(), 1u) << c.name;
        EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
        EXPECT_NE(log.lines()[0].msg.find(c.name), std::string::npos) << log.lines()[0].msg;
    }
}

// The samples are the same on purpose: the id belongs to the clip object, not to its content.
TEST(AudioClip, everyClipHasItsOwnId) {
    auto a = AudioClip::fromSamples({0.0f}, 1, 1);
    auto b = AudioClip::fromSamples({0.0f}, 1, 1);
    EXPECT_NE(a->id(), b->id());
}

TEST(AudioClip, loadsTheClipsShippedForTests) {
    const std::string dir = std::string(TONVIA_CONTENT_DIR) + "/audio/test/";
    struct Case {
        const char* file;
        int channels;
        int frequency;
        std::int64_t frames;
    };
    // The frame counts pin down the shipped files: 22050 frames at 22050 Hz is one second, 1102 is
    // about a twentieth of that. Replacing a file with one of another length means changing these
    // numbers.
    for (Case c : {Case{"tone440.ogg", 1, 22050, 22050}, Case{"click.wav", 1, 22050, 1102}}) {
        auto clip = AudioClip::load(dir + c.file);
        ASSERT_NE(clip, nullptr) << c.file;
        EXPECT_EQ(clip->channels(), c.channels) << c.file;
        EXPECT_EQ(clip->frequency(), c.frequency) << c.file;
        EXPECT_EQ(clip->frameCount(), c.frames) << c.file;
    }
}

}  // namespace

// A clip decodes in pieces as they are read; in whatever order they are read, and whether read
// one sample at a time or all at once, the samples are those of a decode from start to end.
struct PieceOrderCase {
    const char* file;
    AudioFileFormat format;
};

class AudioClipPieces : public ::testing::TestWithParam<PieceOrderCase> {};

// 2.3 s at 44100 Hz is 101430 frames. The single reads have to come before samples(), which
// decodes whatever is left; after it they would no longer show anything about separate pieces.
TEST_P(AudioClipPieces, readInAnyOrderGiveTheSamplesOfAWholeDecode) {
    const PieceOrderCase& c = GetParam();
    AudioTestFiles files;
    // Long enough for several pieces and a short last one.
    auto written = AudioTestFiles::tones({440.0, 550.0}, {0.5f, 0.3f}, 2.3, 44100);
    std::string path = files.write(c.file, written, 2, 44100, c.format);

    // The reference comes straight from the codec, without a clip, so a mistake in joining the
    // pieces cannot appear on both sides.
    auto whole = SndfileCodec::decode(path, nullptr);
    ASSERT_TRUE(whole);
    // Set here because the switch outlives the test that changed it.
    AudioClip::setDecodeWhole(false);
    auto clip = AudioClip::load(path);
    ASSERT_NE(clip, nullptr);
    // The length is the header's, known before any piece past the first is decoded.
    EXPECT_EQ(clip->frameCount(), std::int64_t(whole->samples.size() / 2));
    EXPECT_FALSE(clip->fullyDecoded());

    const std::int64_t frames = clip->frameCount();
    // Backwards from the end, then a jump into the middle: pieces read out of order.
    for (std::int64_t f :
         {frames - 1, frames / 2, std::int64_t(0), frames - 20000, std::int64_t(16383), std::int64_t(16384)})
        for (int ch = 0; ch < 2; ++ch)
            ASSERT_EQ(clip->sample(f, ch), whole->samples[size_t(f) * 2 + size_t(ch)]) << f << "/" << ch;

    auto all = clip->samples();
    EXPECT_TRUE(clip->fullyDecoded());
    // No tolerance, not even for the lossy format: both sides decode the same file, so the samples
    // must be equal to the bit.
    ASSERT_EQ(all.size(), whole->samples.size());
    EXPECT_TRUE(std::equal(all.begin(), all.end(), whole->samples.begin()));
}

INSTANTIATE_TEST_SUITE_P(EachFormat, AudioClipPieces,
                         ::testing::Values(PieceOrderCase{"pieces.wav", AudioFileFormat::Wav16},
                                           PieceOrderCase{"pieces.flac", AudioFileFormat::Flac16},
                                           PieceOrderCase{"pieces.ogg", AudioFileFormat::OggVorbis}),
                         [](const auto& info) {
                             std::string n = info.param.file;
                             for (char& ch : n)
                                 if (ch == '.') ch = '_';
                             return n;
                         });

// Loading alone leaves the clip partly decoded with either setting. prepare() finishes the job
// only when the switch is on, so device is also the expected answer.
TEST(AudioClip, preparedForASoundDeviceItDecodesWhole) {
    AudioTestFiles files;
    std::string path = files.write("whole.ogg", AudioTestFiles::tones({440.0}, {0.5f}, 1.5, 22050), 1, 22050,
                                   AudioFileFormat::OggVorbis);
    for (bool device : {false, true}) {
        AudioClip::setDecodeWhole(device);
        auto clip = AudioClip::load(path);
        ASSERT_NE(clip, nullptr);
        EXPECT_FALSE(clip->fullyDecoded());
        clip->prepare();
        EXPECT_EQ(clip->fullyDecoded(), device);
    }
    // Puts the shared switch back, so that clips loaded by later tests are not decoded whole by
    // prepare().
    AudioClip::setDecodeWhole(false);
}
