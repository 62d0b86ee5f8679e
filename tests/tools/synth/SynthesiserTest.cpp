/*
 * Renders level scores to samples and checks them in memory, as written Ogg files and as the
 * engine's codec decodes them again. Every test works in a directory of its own, which the fixture
 * makes and removes. The level test also ties the music kept in the content directory to the
 * renderer: the two must match byte for byte, so a change in what is rendered or encoded means
 * rendering those files again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/audio/backend/SndfileCodec.h"
#include "tools/synth/Score.h"
#include "tools/synth/Synthesiser.h"
#include "tools/synth/backend/OggVorbisWriter.h"

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// A score that fromJson refuses is recorded as a test failure here and comes back as an empty
// Score, so the caller runs on instead of dereferencing an empty optional.
Score score(const std::string& file) {
    std::ifstream in(std::string(TONVIA_CONTENT_DIR) + "/levels/" + file);
    std::string error;
    auto s = Score::fromJson(json::parse(in), error);
    EXPECT_TRUE(s) << file << ": " << error;
    return s ? *s : Score{};
}

std::vector<unsigned char> bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TempDir : public ::testing::Test {
protected:
    void SetUp() override {
        // The random seed and the test's name both go into the path, so tests of one run don't
        // share files and TearDown can remove the whole directory.
        dir_ = fs::temp_directory_path() /
               ("tonvia-synth-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

using Synthesiser_ = TempDir;

TEST_F(Synthesiser_, SameScoreSameFile) {
    const Score s = score("TestShort.score.json");
    const auto a = Synthesiser::render(s), b = Synthesiser::render(s);
    // Comparing the samples first separates the two causes: if this holds and the files still
    // differ, the writer is what varies.
    ASSERT_EQ(a, b);
    std::string error;
    ASSERT_TRUE(Synthesiser::write((dir_ / "a.ogg").string(), a, s.sampleRate, error)) << error;
    ASSERT_TRUE(Synthesiser::write((dir_ / "b.ogg").string(), b, s.sampleRate, error)) << error;
    EXPECT_EQ(bytes(dir_ / "a.ogg"), bytes(dir_ / "b.ogg"));
}

TEST_F(Synthesiser_, LevelMusicLastsAsLongAsItsScore) {
    struct Case {
        const char* score;
        const char* music;
        double minSeconds, maxSeconds;
    } cases[] = {{"TestShort.score.json", "TestShort.ogg", 18, 24},
                 {"TestLong.score.json", "TestLong.ogg", 45, 60}};
    for (const Case& c : cases) {
        const Score s = score(c.score);
        const auto samples = Synthesiser::render(s);
        // A score of 20 s at 44100 samples a second must give 882000 samples; rounding absorbs the
        // fraction a length in seconds leaves.
        EXPECT_EQ(long(samples.size()), std::lround(s.lengthSeconds() * s.sampleRate)) << c.score;
        EXPECT_GE(s.lengthSeconds(), c.minSeconds) << c.score;
        EXPECT_LE(s.lengthSeconds(), c.maxSeconds) << c.score;

        // Loud enough to hear, never past full scale.
        float peak = 0;
        for (float v : samples) peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.3f) << c.score;
        EXPECT_LE(peak, 1.0f) << c.score;

        // What the game decodes is as long as what was rendered.
        std::string error;
        const std::string out = (dir_ / "level.ogg").string();
        ASSERT_TRUE(Synthesiser::write(out, samples, s.sampleRate, error)) << error;
        auto decoded = engine::SndfileCodec::decode(out, &error);
        ASSERT_TRUE(decoded) << error;
        EXPECT_EQ(decoded->channels, 1);
        EXPECT_EQ(decoded->frequency, s.sampleRate);
        EXPECT_EQ(decoded->samples.size(), samples.size()) << c.score;
        EXPECT_EQ(bytes(out), bytes(std::string(TONVIA_CONTENT_DIR) + "/audio/levels/" + c.music))
            << "render again: tonvia-synth content/levels/" << c.score << " -o content/audio/levels/"
            << c.music;
    }
}

TEST_F(Synthesiser_, OggStreamsCarryTheChosenSerial) {
    // Ogg pages begin "OggS", version, flags, granule (8 bytes), then the serial, little-endian.
    const std::vector<float> tone(4410, 0.25f);
    std::string error;
    ASSERT_TRUE(OggVorbisWriter::write((dir_ / "t.ogg").string(), tone, 1, 44100, error, 0x01020304u))
        << error;
    const auto data = bytes(dir_ / "t.ogg");
    // The serial fills bytes 14 to 17, so at least 18 bytes must exist before the indexing below.
    ASSERT_GT(data.size(), 18u);
    EXPECT_EQ(std::string(data.begin(), data.begin() + 4), "OggS");
    // The top byte is made unsigned before its shift, since shifting it as an int could reach the
    // sign bit.
    EXPECT_EQ(data[14] | data[15] << 8 | data[16] << 16 | unsigned(data[17]) << 24, 0x01020304u);
    EXPECT_FALSE(fs::exists(dir_ / "t.ogg.part"));
    // A missing parent directory has to make the write fail, and the writer must not create it.
    EXPECT_FALSE(OggVorbisWriter::write((dir_ / "none" / "t.ogg").string(), tone, 1, 44100, error));
    EXPECT_FALSE(fs::exists(dir_ / "none"));
}

}  // namespace
