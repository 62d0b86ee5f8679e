// The fuzz target's seed corpus and every crash file found so far, replayed through the same
// entry point on each test run: a reader that once fell over on one of them must not again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/data/AssetCache.h"
#include "engine/data/JsonFile.h"
#include "fuzz/ContentFuzzInput.h"

namespace {

namespace fs = std::filesystem;

std::string bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string replay(const std::string& input) {
    return fuzz::readContent(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

}  // namespace

// Seeds come from content that keeps changing: one may no longer load, but it must be refused
// cleanly, never crash the reader.
TEST(FuzzCorpusReplay, SeedsAreReadOrRefusedWithAMessage) {
    engine::AssetCache::instance().setContentRoot(TONVIA_CONTENT_DIR);
    int n = 0;
    for (const auto& e : fs::directory_iterator(fs::path(TONVIA_TESTS_DIR) / "fuzz" / "corpus")) {
        SCOPED_TRACE(e.path().filename().string());
        const std::string error = replay(bytes(e.path()));
        if (!error.empty()) {
            EXPECT_NE(error.find("/Fuzz.json: "), std::string::npos) << error;
        }
        ++n;
    }
    EXPECT_GT(n, 0);
    engine::AssetCache::instance().setContentRoot({});
}

TEST(FuzzCorpusReplay, EveryCrashFileIsRefusedWithAMessage) {
    engine::AssetCache::instance().setContentRoot(TONVIA_CONTENT_DIR);
    for (const auto& e : fs::directory_iterator(fs::path(TONVIA_TESTS_DIR) / "fuzz" / "crashes")) {
        SCOPED_TRACE(e.path().filename().string());
        const std::string error = replay(bytes(e.path()));
        EXPECT_NE(error, "");
        EXPECT_EQ(engine::JsonFile::validUtf8(error), error);
        EXPECT_NE(error.find("/Fuzz.json: "), std::string::npos) << error;
    }
    engine::AssetCache::instance().setContentRoot({});
}
