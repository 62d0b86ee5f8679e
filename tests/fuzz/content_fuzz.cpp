// libFuzzer entry for the scene, template and material readers: scripts/fuzz.sh builds and runs it.
#include <cstdlib>

#include "engine/data/AssetCache.h"
#include "fuzz/ContentFuzzInput.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Template paths inside a fuzzed scene resolve against the real content folder.
    engine::AssetCache::instance().setContentRoot(TONVIA_CONTENT_DIR);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::readContent(data, size);
    return 0;
}
