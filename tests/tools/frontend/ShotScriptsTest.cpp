#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const std::string repo = std::string(TONVIA_TESTS_DIR) + "/..";

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The window-shot scripts run on any checkout: they find the window driver beside the
// repository or by TONVIA_XPLAY, and stop with a message naming it when it is not there.
TEST(ShotScripts, FindTheDriverRelativeToTheRepositoryAndSayWhenItIsMissing) {
    for (const char* script : {"take_screenshots.sh", "take_pause_shot.sh", "take_card_shots.sh",
                               "take_practice_shots.sh", "take_music_card_shots.sh"}) {
        const std::string path = repo + "/tools/frontend/" + script;
        // The one lookup of the driver, relative to the repository; no path of a machine.
        EXPECT_NE(slurp(path).find("find_xplay.sh"), std::string::npos) << script;
        const std::string cmd = "cd '" + repo + "' && TONVIA_XPLAY=/nonexistent/xplay bash " + path + " 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string said;
        std::array<char, 256> buf{};
        while (fgets(buf.data(), buf.size(), p)) said += buf.data();
        const int status = pclose(p);
        EXPECT_NE(status, 0) << script;
        EXPECT_NE(said.find("window driver not found at '/nonexistent/xplay'"), std::string::npos) << said;
    }
}

}  // namespace
