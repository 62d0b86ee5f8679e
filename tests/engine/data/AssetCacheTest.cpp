/*
 * Loads assets by path and kind from a temporary content folder through the one shared cache, and
 * checks which requests give the same object. Loaders are registered per kind with a list of file
 * extensions, and a loader may ask the cache for further assets while it runs. Failures come back
 * as an empty pointer plus a message, whose exact text is pinned. The later tests ask from several
 * threads at once and count loader calls to show that each file is loaded once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "DataTestSupport.h"
#include "engine/data/AssetCache.h"
#include "engine/data/Material.h"

using engine::Asset;
using engine::AssetCache;
using engine::Material;

namespace {

class AssetCacheTest : public datatest::DataFixture {
protected:
    AssetCache& cache() { return AssetCache::instance(); }
};

// Remembers which file it was handed.
class FileAsset : public Asset {
public:
    std::string file;
};

TEST_F(AssetCacheTest, OnePathLoadsOnceAndIsShared) {
    content_->write("materials/Line.json", R"({"color": [1, 0, 0, 1]})");
    std::string error;
    // Three spellings of one file: no extension, with it, and with a dot folder in the middle. All
    // must come down to one entry, named without the extension.
    auto a = cache().load<Material>("materials/Line", error);
    auto b = cache().load<Material>("materials/Line.json", error);
    auto c = cache().load<Material>("materials/./Line", error);
    ASSERT_TRUE(a) << error;
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c);
    EXPECT_EQ(a->assetPath(), "materials/Line");
    EXPECT_EQ(cache().size(), 1u);
}

TEST_F(AssetCacheTest, ARegisteredKindTriesItsExtensionsInOrder) {
    int loads = 0;
    // The loader refers to the local counter, so this kind must not be loaded once the test has
    // returned.
    cache().registerKind("test-sound",
                         [&loads](const std::filesystem::path&, const std::string& label, std::string&) {
                             ++loads;
                             auto a = std::make_shared<FileAsset>();
                             a->file = label;
                             return a;
                         },
                         {".ogg", ".wav", ".flac"});
    content_->write("audio/Hit.wav", "x");
    content_->write("audio/Tap.wav", "x");
    content_->write("audio/Tap.ogg", "x");
    std::string error;
    auto hit = std::dynamic_pointer_cast<FileAsset>(cache().load("audio/Hit", "test-sound", error));
    // Both Tap.ogg and Tap.wav exist; .ogg is listed first and wins. Hit has no .ogg, so the
    // search goes on to .wav.
    auto tap = std::dynamic_pointer_cast<FileAsset>(cache().load("audio/Tap", "test-sound", error));
    ASSERT_TRUE(hit && tap) << error;
    EXPECT_EQ(hit->file, "audio/Hit.wav");
    EXPECT_EQ(tap->file, "audio/Tap.ogg");
    EXPECT_EQ(cache().load("audio/Hit.wav", "test-sound", error), hit);
    // Asking for Hit.wav by its full name found the entry made for Hit, so three successful
    // requests needed two loads.
    EXPECT_EQ(loads, 2);
    EXPECT_FALSE(cache().load("audio/Miss", "test-sound", error));
    EXPECT_EQ(error, "test-sound 'audio/Miss' not found (no file audio/Miss.ogg, .wav or .flac in content/)");
}

struct BadAsset {
    const char* path;
    const char* kind;
    const char* error;
};

// The fixture base is already a gtest test class, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class AssetCacheRefusal : public datatest::DataFixture, public ::testing::WithParamInterface<BadAsset> {};

TEST_P(AssetCacheRefusal, SaysWhy) {
    content_->write("materials/Bad.json", R"({"color": "red"})");
    std::string error;
    // The kind goes in as text and not as a template type, which lets the table name one that has
    // no loader.
    EXPECT_FALSE(AssetCache::instance().load(GetParam().path, GetParam().kind, error));
    EXPECT_EQ(error, GetParam().error);
}

// The path is judged by where it ends up: materials/../../x goes down one folder and up two, so it
// leaves the content folder though it starts inside. The last row names a file that exists, and
// the unknown kind is what gets reported.
INSTANTIATE_TEST_SUITE_P(
    Asset, AssetCacheRefusal,
    ::testing::Values(
        BadAsset{"../x", "material", "path '../x' leaves content/"},
        BadAsset{"materials/../../x", "material", "path 'materials/../../x' leaves content/"},
        BadAsset{"/etc/passwd", "material", "path '/etc/passwd' is absolute; paths are relative to content/"},
        BadAsset{"materials/Nope", "material",
                 "material 'materials/Nope' not found (no file materials/Nope.json in content/)"},
        BadAsset{"materials/Bad", "material",
                 "materials/Bad.json: field 'color': expected a colour [r, g, b, a]"},
        BadAsset{"materials/Bad", "no-such-kind", "no loader for assets of kind 'no-such-kind'"}));

TEST_F(AssetCacheTest, ARefusedFileIsTriedAgainOnceFixed) {
    content_->write("materials/M.json", R"({"color": 1})");
    std::string error;
    // A refusal must not be remembered under this path, or the corrected file written next would
    // not be read.
    EXPECT_FALSE(cache().load<Material>("materials/M", error));
    content_->write("materials/M.json", R"({"color": [0, 1, 0, 1]})");
    auto m = cache().load<Material>("materials/M", error);
    ASSERT_TRUE(m) << error;
    EXPECT_FLOAT_EQ(m->color.g, 1);
}

TEST_F(AssetCacheTest, AnotherContentFolderGivesOtherAssets) {
    content_->write("materials/M.json", "{}");
    std::string error;
    auto first = cache().load<Material>("materials/M", error);
    datatest::TempContent other;
    other.write("materials/M.json", "{}");
    cache().setContentRoot(other.root());
    auto second = cache().load<Material>("materials/M", error);
    ASSERT_TRUE(first && second) << error;
    // The first asset is still held here, so its address cannot have been used again: different
    // pointers mean different objects.
    EXPECT_NE(first, second);
    // The cache outlives this test while the other folder object does not, so the root is set back
    // to the fixture's.
    cache().setContentRoot(content_->root());
}

TEST_F(AssetCacheTest, ThreadsAskingAtOnceShareOneLoad) {
    content_->write("materials/M.json", "{}");
    std::shared_ptr<Material> a, b;
    // Each thread writes to its own result and message, which are read only after both joins, so
    // the test needs no lock.
    std::string ea, eb;
    std::thread ta([&] { a = AssetCache::instance().load<Material>("materials/M", ea); });
    std::thread tb([&] { b = AssetCache::instance().load<Material>("materials/M", eb); });
    ta.join();
    tb.join();
    ASSERT_TRUE(a) << ea;
    // Holds whichever thread comes first: the later one gets the first one's asset, whether that
    // load is done or still running.
    EXPECT_EQ(a, b);
}

}  // namespace

namespace {

TEST_F(AssetCacheTest, PreloadLoadsAPathAsTheFirstPreloadedKindWithAFile) {
    content_->write("materials/Line.json", R"({"color": [1, 0, 0, 1]})");
    cache().preload("materials/Line");
    EXPECT_EQ(cache().size(), 1u);
    std::string error;
    auto m = cache().load<Material>("materials/Line", error);
    ASSERT_TRUE(m) << error;
    // The size is unchanged after the typed load, so it was served by the entry the preload made.
    EXPECT_EQ(cache().size(), 1u);
    // Nothing behind the path, or a path out of content/: nothing loaded, nothing said.
    cache().preload("materials/Nowhere");
    cache().preload("../outside");
    EXPECT_EQ(cache().size(), 1u);
}

}  // namespace

namespace {

TEST_F(AssetCacheTest, ManyThreadsLoadingNestedAndIndependentKindsLoadEachFileOnce) {
    std::atomic<int> leaves{0}, nests{0};
    cache().registerKind("test-leaf",
                         [&leaves](const std::filesystem::path&, const std::string& label, std::string&) {
                             ++leaves;
                             // Keeps each leaf load open for a while, so that other threads are
                             // likely to ask for the same leaf before it is done.
                             std::this_thread::sleep_for(std::chrono::milliseconds(2));
                             auto a = std::make_shared<FileAsset>();
                             a->file = label;
                             return a;
                         });
    cache().setIndependent("test-leaf", true);
    // Loads two leaves through the cache while it loads.
    cache().registerKind(
        "test-nest", [&nests](const std::filesystem::path&, const std::string& label, std::string& error) {
            ++nests;
            auto a = std::make_shared<FileAsset>();
            a->file = label;
            // Asks the cache again from inside a loader, on the same thread, so the cache has to
            // allow nested loads. If a leaf fails, its message is passed up in the same error
            // string.
            for (const char* leaf : {"leaf/A", "leaf/B"})
                if (!AssetCache::instance().load(leaf, "test-leaf", error))
                    return std::shared_ptr<FileAsset>();
            return a;
        });
    for (const char* f : {"leaf/A.json", "leaf/B.json", "leaf/C.json", "nest/X.json", "nest/Y.json"})
        content_->write(f, "{}");
    struct Ask {
        const char* path;
        const char* kind;
    };
    // Leaves A and B are wanted both directly and by the two nests, so a direct request can meet a
    // nested one for the same file.
    const std::vector<Ask> asks = {{"leaf/C", "test-leaf"},
                                   {"nest/X", "test-nest"},
                                   {"leaf/A", "test-leaf"},
                                   {"nest/Y", "test-nest"},
                                   {"leaf/B", "test-leaf"}};
    // Sized before the threads start. Each thread appends only to its own inner list, so the outer
    // vector does not move and no lock is needed.
    std::vector<std::vector<std::shared_ptr<Asset>>> got(8);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < got.size(); ++t)
        threads.emplace_back([&, t] {
            for (std::size_t i = 0; i < asks.size(); ++i) {
                // Each thread starts one place further on, wrapping after five: thread 3 begins
                // with nest/Y, and threads 0 and 5 both begin with leaf/C and so compete for it.
                const Ask& a = asks[(i + t) % asks.size()];
                std::string error;
                got[t].push_back(cache().load(a.path, a.kind, error));
            }
        });
    for (auto& t : threads) t.join();
    // Eight threads make 40 direct requests, with the nested ones on top, yet each of the three
    // leaf files and two nest files may be loaded only once.
    EXPECT_EQ(leaves.load(), 3);
    EXPECT_EQ(nests.load(), 2);
    for (std::size_t t = 0; t < got.size(); ++t)
        for (std::size_t i = 0; i < asks.size(); ++i) {
            // The same rotation as in the threads, to find which request the i-th result of thread
            // t belongs to.
            const Ask& a = asks[(i + t) % asks.size()];
            std::string error;
            EXPECT_EQ(got[t][i], cache().load(a.path, a.kind, error)) << a.path;
            EXPECT_TRUE(got[t][i]) << a.path;
        }
}

}  // namespace
