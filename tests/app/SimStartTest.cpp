#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <string>

namespace {

// What the dynamic loader maps for tonvia-sim, without running it.
std::string loadedLibraries() {
    std::string out;
    FILE* p = popen("LD_TRACE_LOADED_OBJECTS=1 '" TONVIA_SIM_BIN "' 2>&1", "r");
    if (!p) return out;
    std::array<char, 512> buf{};
    while (std::fgets(buf.data(), buf.size(), p)) out += buf.data();
    pclose(p);
    return out;
}

// A script run never opens a window, a sound card or a sound file, and writes telemetry only
// through its double: loading any of these would be start-up time spent for nothing.
TEST(SimStart, LoadsNoWindowSoundCodecOrSchemaLibrary) {
    const std::string libs = loadedLibraries();
    ASSERT_NE(libs.find("libc.so"), std::string::npos) << libs;
    std::stringstream names(TONVIA_SIM_NOT_LOADED);
    for (std::string name; std::getline(names, name, ',');) {
        if (name.empty()) continue;
        EXPECT_EQ(libs.find(name), std::string::npos) << name << " is loaded at start:\n" << libs;
    }
}

}  // namespace
