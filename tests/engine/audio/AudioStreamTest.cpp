/*
 * Checks that clips read from damaged, cut or dishonest files are handled, and that a clip
 * streamed piece by piece sounds the same as one held whole. Real files are written to a scratch
 * folder, some are then patched or cut as bytes, and the result is loaded. The playback tests
 * render one clip through two loopback devices that differ only in their streaming threshold and
 * compare the outputs sample by sample. A log capture counts messages, so a repeated or extra
 * warning fails a test as surely as a missing one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "AudioTestFiles.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioStream.h"
#include "engine/audio/backend/OpenAlDevice.h"
#include "engine/log/Log.h"

using namespace engine;

namespace {

// Files and loopback devices share this rate, so at pitch 1 a frame of the clip is a frame of
// output.
constexpr int kRate = 44100;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Ogg pages carry a CRC of their own bytes: a patched page must carry the right one, or the
// reader skips it and never sees the patch.
std::uint32_t oggCrc(const std::string& page) {
    // Ogg's CRC starts from zero, takes the high bit first and has no final inversion, so a
    // ready-made reflected CRC-32 would give another value.
    std::uint32_t crc = 0;
    for (unsigned char byte : page) {
        crc ^= std::uint32_t(byte) << 24;
        for (int i = 0; i < 8; ++i) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}

// The last page's granule (its frame count) set to `frames`.
std::string withLastGranule(std::string ogg, std::uint64_t frames) {
    // The granule is eight little-endian bytes at offset 6 of the page header, the checksum four
    // at offset 22.
    size_t at = ogg.rfind("OggS");
    for (int i = 0; i < 8; ++i) ogg[at + 6 + size_t(i)] = char((frames >> (8 * i)) & 0xff);
    // The checksum is computed with its own field zeroed, so the old value has to go before
    // `oggCrc` runs. As this is the last page, `substr(at)` to the end of the file covers it.
    for (int i = 0; i < 4; ++i) ogg[at + 22 + size_t(i)] = 0;
    std::uint32_t crc = oggCrc(ogg.substr(at));
    for (int i = 0; i < 4; ++i) ogg[at + 22 + size_t(i)] = char((crc >> (8 * i)) & 0xff);
    return ogg;
}

// STREAMINFO's 36-bit total sample count set to `frames`.
std::string withFlacFrames(std::string flac, std::uint64_t frames) {
    // Byte 21 is shared: its high four bits belong to the sample size and must survive, its low
    // four are the top of the count. For 2^36 - 1 the low half becomes 0x0f and the next four
    // bytes 0xff, in big-endian order, unlike Ogg's.
    flac[21] = char((flac[21] & 0xf0) | ((frames >> 32) & 0x0f));
    for (int i = 0; i < 4; ++i) flac[22 + size_t(i)] = char((frames >> (24 - 8 * i)) & 0xff);
    return flac;
}

// Lines of other levels are not counted, so tests that want no further output also check the size
// of the log.
int warningsSaying(const LogCapture& log, const std::string& words) {
    return int(std::count_if(log.lines().begin(), log.lines().end(), [&](const LogLine& l) {
        return l.level == LogLevel::Warning && l.msg.find(words) != std::string::npos;
    }));
}

// Tones and a little noise: every sample differs from its neighbours, so a sample out of place shows.
std::vector<float> music(double seconds, int channels) {
    auto s = AudioTestFiles::tones(std::vector<double>(size_t(channels), 330.0),
                                   std::vector<float>(size_t(channels), 0.4f), seconds, kRate);
    // The fixed seed gives the same samples on each run. Peaks stay within 0.4 + 0.1 = 0.5, clear
    // of clipping in a 16-bit file.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> noise(-0.1f, 0.1f);
    for (float& v : s) v += noise(rng);
    return s;
}

struct LyingCase {
    const char* name;
    bool flac;
    std::uint64_t frames;
};

class LyingHeader : public ::testing::TestWithParam<LyingCase> {};

TEST_P(LyingHeader, isRefusedByNameWithoutAllocatingFromIt) {
    const LyingCase& c = GetParam();
    AudioTestFiles files;
    // The file starts out valid with half a second, 22050 frames, so the count patched in below is
    // its only fault.
    std::string good = files.write(c.flac ? "good.flac" : "good.ogg", music(0.5, 2), 2, kRate,
                                   c.flac ? AudioFileFormat::Flac16 : AudioFileFormat::OggVorbis);
    std::string bytes = readFile(good);
    std::string path =
        files.writeBytes(c.flac ? "lies.flac" : "lies.ogg",
                         c.flac ? withFlacFrames(bytes, c.frames) : withLastGranule(bytes, c.frames));

    LogCapture log;
    std::string error;
    EXPECT_EQ(AudioClip::load(path, &error), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find("header claims"), std::string::npos) << error;
}

// Five hours is 5 * 3600 * 44100 = 793,800,000 frames, claimed by a file that holds 22050. The
// names become part of the test names, so they must stay alphanumeric and unique.
INSTANTIATE_TEST_SUITE_P(Files, LyingHeader,
                         ::testing::Values(LyingCase{"oggOf2pow34", false, std::uint64_t(1) << 34},
                                           LyingCase{"flacOf2pow36", true, (std::uint64_t(1) << 36) - 1},
                                           // Under the length limit, far beyond what the bytes hold.
                                           LyingCase{"oggOfFiveHours", false,
                                                     std::uint64_t(5) * 3600 * kRate}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AudioStream, readsAndSeeksToTheSampleOfALosslessFile) {
    AudioTestFiles files;
    auto written = music(1.0, 2);
    std::string path = files.write("song.flac", written, 2, kRate, AudioFileFormat::Flac16);
    std::string error;
    auto stream = AudioStream::open(path, &error);
    ASSERT_NE(stream, nullptr) << error;
    // The clip is the reference rather than `written`, because storing as 16 bits rounds the
    // floats.
    auto clip = AudioClip::load(path);
    ASSERT_NE(clip, nullptr);
    // The last start is frame 44000, where only 100 frames remain, so a request for 1000 must
    // return 100.
    for (std::int64_t from : {std::int64_t(0), std::int64_t(12345), std::int64_t(kRate - 100)}) {
        ASSERT_TRUE(stream->seek(from));
        std::vector<float> got(2000 * 2);
        // `read` counts frames, not floats: 1000 frames fill 2000 floats.
        std::int64_t n = stream->read(got.data(), 1000);
        ASSERT_EQ(n, std::min<std::int64_t>(1000, kRate - from));
        for (std::int64_t f = 0; f < n; ++f)
            ASSERT_EQ(got[size_t(f) * 2 + 1], clip->sample(from + f, 1)) << "frame " << from + f;
    }
}

TEST(AudioStream, aFileCutShortIsSilentFromTheCutAndSaysSoOnce) {
    AudioTestFiles files;
    // A FLAC header keeps its length when the file is cut; the reader finds the cut.
    std::string whole = readFile(files.write("song.flac", music(3.0, 2), 2, kRate, AudioFileFormat::Flac16));
    // The sound is even throughout, so half the bytes end near 1.5 s. The checks at 0.5 s and from
    // 2.5 s on leave about a second either side for the cut to move.
    std::string path = files.writeBytes("cut.flac", whole.substr(0, whole.size() / 2));
    LogCapture log;
    auto clip = AudioClip::load(path);
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(clip->lengthSeconds(), 3.0, 1e-9) << "the header's length, which the file does not reach";
    auto samples = clip->samples();
    EXPECT_NE(samples[size_t(kRate / 2) * 2], 0.0f);
    EXPECT_TRUE(std::all_of(samples.begin() + std::ptrdiff_t(kRate * 5 / 2) * 2, samples.end(),
                            [](float v) { return v == 0.0f; }));
    EXPECT_EQ(warningsSaying(log, "silent from there"), 1) << "said once";
    EXPECT_EQ(log.lines().size(), 1u);
}

// Two loopback devices mixing the same clip, one from a static buffer and one streaming it.
struct Pair {
    std::unique_ptr<OpenAlDevice> still, streamed;
    // The driver is set before the first open because OpenAL Soft chooses its drivers once per
    // process. Either pointer can be null, so callers check before rendering.
    static Pair open() {
        ::setenv("ALSOFT_DRIVERS", "null", 1);
        Pair p;
        p.still = OpenAlDevice::openLoopback(kRate, nullptr);
        p.streamed = OpenAlDevice::openLoopback(kRate, nullptr);
        // The two thresholds force the choice: no clip here is long enough to stream on `still`,
        // while any clip with a length streams on `streamed`.
        if (p.still) p.still->setStreamAbove(1e9);
        if (p.streamed) p.streamed->setStreamAbove(0.0);
        return p;
    }
};

// Returns interleaved stereo, `frames` * 2 floats. The voice is destroyed at the end, so the next
// call on the same device mixes nothing left over from this one.
std::vector<float> renderVoice(OpenAlDevice& d, const std::shared_ptr<AudioClip>& clip, float pitch,
                               bool loop, double from, int frames) {
    int voice = d.createVoice();
    d.setClip(voice, clip);
    d.setPitch(voice, pitch);
    d.setLoop(voice, loop);
    d.play(voice, from);
    std::vector<float> out(size_t(frames) * 2);
    constexpr int kChunk = 512;
    for (int at = 0; at < frames; at += kChunk) {
        // Pumping comes before each render so the stream has data queued when the mixer asks for
        // it. The last chunk may be short: 22050 frames are 43 chunks of 512 and one of 34.
        d.pumpStreams();
        d.render(out.data() + size_t(at) * 2, std::min(kChunk, frames - at));
    }
    d.destroyVoice(voice);
    return out;
}

// Walks the length of `a`, so `b` must be at least as long.
double worstDifference(const std::vector<float>& a, const std::vector<float>& b) {
    double worst = 0.0;
    for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, double(std::abs(a[i] - b[i])));
    return worst;
}

TEST(AudioStream, soundsLikeTheStaticBufferFromAnySeekPointAtAnyPitch) {
    Pair p = Pair::open();
    if (!p.still || !p.streamed) GTEST_SKIP() << "OpenAL has no loopback device here";
    AudioTestFiles files;
    auto clip = AudioClip::load(files.write("song.flac", music(2.0, 2), 2, kRate, AudioFileFormat::Flac16));
    ASSERT_NE(clip, nullptr);
    for (float pitch : {0.8f, 1.0f, 1.25f}) {
        // From 1.5 s at pitch 1.25 the 2 s clip runs out after 0.4 s of the half second rendered,
        // so the end of the clip is compared too.
        for (double from : {0.0, 0.37, 1.5}) {
            auto a = renderVoice(*p.still, clip, pitch, false, from, kRate / 2);
            auto b = renderVoice(*p.streamed, clip, pitch, false, from, kRate / 2);
            EXPECT_LE(worstDifference(a, b), 1e-5) << "pitch " << pitch << " from " << from;
            // Two silent outputs would also match; this proves there was sound.
            EXPECT_GT(AudioTestFiles::rms(b, 2, 0), 0.1);
        }
    }
}

TEST(AudioStream, theLoopSeamHasNoGapOrClick) {
    Pair p = Pair::open();
    if (!p.still || !p.streamed) GTEST_SKIP() << "OpenAL has no loopback device here";
    AudioTestFiles files;
    // A length that is no whole number of stream buffers, so the seam falls inside one.
    auto clip = AudioClip::load(files.write("loop.flac", music(0.3, 2), 2, kRate, AudioFileFormat::Flac16));
    ASSERT_NE(clip, nullptr);
    for (float pitch : {0.8f, 1.25f}) {
        // Starting at 0.25 s of a 0.3 s clip, one second at pitch 0.8 reaches 1.05 s, which
        // crosses the seam at 0.3, 0.6 and 0.9.
        auto a = renderVoice(*p.still, clip, pitch, true, 0.25, kRate);
        auto b = renderVoice(*p.streamed, clip, pitch, true, 0.25, kRate);
        EXPECT_LE(worstDifference(a, b), 1e-5) << "pitch " << pitch;
        // Round the seam three times and more: never a run of silence.
        int zeros = 0, longest = 0;
        // Steps by two to follow the left channel alone. One or two zeros in a row are allowed,
        // since a sound wave may pass through zero.
        for (size_t i = 0; i < b.size(); i += 2) {
            zeros = b[i] == 0.0f ? zeros + 1 : 0;
            longest = std::max(longest, zeros);
        }
        EXPECT_LT(longest, 3) << "pitch " << pitch;
    }
}

TEST(AudioStream, aDamagedStreamFallsSilentWithOneWarningAndPlaysOnToTheEnd) {
    Pair p = Pair::open();
    if (!p.streamed) GTEST_SKIP() << "OpenAL has no loopback device here";
    AudioTestFiles files;
    std::string whole = readFile(files.write("song.flac", music(1.0, 2), 2, kRate, AudioFileFormat::Flac16));
    auto clip = AudioClip::load(files.writeBytes("cut.flac", whole.substr(0, whole.size() / 2)));
    ASSERT_NE(clip, nullptr);

    // Capture starts after the load, so only what playback logs is counted.
    LogCapture log;
    AudioEngine audio;
    // The engine takes ownership of the device, but the test still has to pump and render it. This
    // pointer is good only while the engine keeps the device.
    OpenAlDevice* device = p.streamed.get();
    audio.useDevice(std::move(p.streamed));
    AudioVoiceId voice = audio.createVoice();
    audio.setClip(voice, clip);
    audio.play(voice);
    std::vector<float> out(512 * 2);
    double last = 0.0;
    int chunks = 0;
    // The cap stops a voice that never ends from hanging the test: 200 chunks are about 2.3 s,
    // against some 87 needed for the 1 s clip.
    for (; audio.isPlaying(voice) && chunks < 200; ++chunks) {
        device->pumpStreams();
        device->render(out.data(), 512);
        // The engine is told exactly the time just rendered, about 11.6 ms, so its clock and the
        // device move together however fast the loop runs.
        audio.update(512.0 / kRate);
        // Read only while playing, so `last` keeps the final time before the end.
        if (audio.isPlaying(voice)) last = audio.time(voice);
        if (last > 0.6) {
            EXPECT_EQ(AudioTestFiles::rms(out, 2, 0), 0.0) << "silent past the damage";
        }
    }
    EXPECT_FALSE(audio.isPlaying(voice)) << "it ends at the clip's end";
    EXPECT_GT(last, 0.9) << "the clock ran on to the end";
    EXPECT_LE(last, clip->lengthSeconds()) << "and stopped there";
    EXPECT_EQ(warningsSaying(log, "silent from there"), 1);
    EXPECT_EQ(log.lines().size(), 1u);
    audio.shutdown();
}

}  // namespace
