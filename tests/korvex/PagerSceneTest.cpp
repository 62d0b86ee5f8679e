// The toolkit's widgets in a scene file, driven through tonvia-sim as a menu designer would.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/Shell.h"
#include "support/TempPath.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    // Stays -1 until the shell has returned, so an unfilled result cannot pass for success.
    int exitCode = -1;
    std::string out;
};

Outcome sim(const std::string& script) {
    // From the source tree's own content folder: __FILE__ may be relative to wherever it was compiled.
    const fs::path content = fs::path(TONVIA_CONTENT_DIR).parent_path() / "tests" / "korvex" / "content";
    const fs::path file = fs::path(tempPath("pager_script.jsonl"));
    // The unnamed stream closes at the end of this statement, so the script is flushed to disk
    // before the simulator opens it.
    std::ofstream(file) << script;
    // Single quotes keep paths with spaces whole, and 2>&1 folds error output into the text that a
    // failing test prints.
    const std::string cmd = std::string("'") + TONVIA_SIM_BIN + "' --content '" + content.string() +
                            "' --scene Pager --script '" + file.string() + "' 2>&1";
    Outcome r;
    const ShellRun ran = runShell(cmd);
    r.out = ran.out;
    r.exitCode = ran.exitCode;
    return r;
}

}  // namespace

TEST(PagerScene, CardsPageThePopupOpensAndClosesAndOptionsStayExclusive) {
    // The three pages sit 1080 apart, so moving from page 0 to page 1 brings the content from x
    // 1080 to 0. Each one-second wait lets a transition finish before its end state is checked;
    // the options need just one frame.
    const Outcome r = sim(R"({"frames": 2}
{"expect": "/Canvas/Cards#ScrollSnapper._pagePositions", "equals": [[1080, 0], [0, 0], [-1080, 0]]}
{"expect": "/Canvas/Prev#SceneObject.activeSelf", "equals": false}
{"expect": "/Canvas/Dots/Dot0#Image.sprite", "equals": "circle"}
{"click": "/Canvas/Next"}
{"seconds": 1}
{"expect": "ScrollSnapper._currentPage", "equals": 1}
{"expect": "/Canvas/Cards#ScrollSnapper._lerp", "equals": false}
{"expect": "/Canvas/Cards/Content#RectTransform.anchoredPosition", "equals": [0, 0]}
{"expect": "/Canvas/Dots/Dot1#Image.sprite", "equals": "circle"}
{"expect": "/Canvas/Dots/Dot0#Image.sprite", "equals": "rounded"}
{"click": "/Canvas/OpenPopup"}
{"seconds": 1}
{"expect": "/Canvas/Popup#Transform.localScale", "equals": [1, 1, 0]}
{"expect": "/Canvas/Popup#ScaleOpeningTransition.transitioning", "equals": false}
{"click": "/Canvas/Popup/Close"}
{"seconds": 1}
{"expect": "/Canvas/Popup#SceneObject.activeSelf", "equals": false}
{"expect": "/Canvas/Options/Normal#Option.isOn", "equals": true}
{"click": "/Canvas/Options/Hard"}
{"frames": 1}
{"expect": "/Canvas/Options/Hard#Option.isOn", "equals": true}
{"expect": "/Canvas/Options/Normal#Option.isOn", "equals": false}
{"expect": "/Canvas/Options/Easy#Option.selectedOptionIndex", "equals": 2}
)");
    // The expectations are judged inside the simulator, and its exit code carries the verdict
    // back.
    EXPECT_EQ(r.exitCode, 0) << r.out;
}

TEST(PagerScene, TheLastPageIsSharedAcrossSceneLoads) {
    // Page 7 is past the end and must land on the last page, 2. After the reload no time is
    // played, so the content has to start at -1080 rather than slide there, with Next hidden and
    // Prev shown.
    const Outcome r = sim(R"({"frames": 2}
{"call": "/Canvas/Cards#ScrollSnapper.LerpToPage", "args": [7]}
{"seconds": 1}
{"expect": "ScrollSnapper._currentPage", "equals": 2}
{"load": "Pager"}
{"expect": "/Canvas/Cards/Content#RectTransform.anchoredPosition", "equals": [-1080, 0]}
{"expect": "/Canvas/Dots/Dot2#Image.sprite", "equals": "circle"}
{"expect": "/Canvas/Next#SceneObject.activeSelf", "equals": false}
{"expect": "/Canvas/Prev#SceneObject.activeSelf", "equals": true}
)");
    EXPECT_EQ(r.exitCode, 0) << r.out;
}
