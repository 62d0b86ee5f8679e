/*
 * Runs the telemetry reader on files in the temporary directory and checks its return code and its
 * two output streams. A valid batch gives 0 and JSON on the first stream; the refused inputs give
 * 1 and a message on the second.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "sdk/telemetry/backend/TelemetryBatchCodec.h"
#include "support/TempPath.h"
#include "tools/telemetry/TelemetryReader.h"

namespace {

TEST(TelemetryReader, PrintsABatchAsJson) {
    sdk::TelemetryBatch b;
    b.sessionId = "s1";
    sdk::TelemetryBatch::LoadingEvent e;
    e.annotation.scene = sdk::Scene::AssetsScenesAndroidMenu2;
    e.metadata.state = sdk::LoadingState::InterLevel;
    b.loadingEvents.push_back(e);
    const std::string file = tempPath("batch.tvbatch");
    // The stream is a temporary, closed at the end of this statement, so the whole batch is on
    // disk before the reader opens it.
    std::ofstream(file, std::ios::binary) << sdk::TelemetryBatchCodec::encode(b);
    std::ostringstream out, err;
    ASSERT_EQ(TelemetryReader::run(file, out, err), 0) << err.str();
    auto j = nlohmann::json::parse(out.str());
    EXPECT_EQ(j["session_id"], "s1");
    EXPECT_EQ(j["loading_events"][0]["annotation"]["scene"], "SCENE_ASSETS_SCENES_ANDROID_MENU2");
    // The state is printed as its number, while the scene above is printed by name.
    EXPECT_EQ(j["loading_events"][0]["metadata"]["state"], 5);
    std::filesystem::remove(file);
}

TEST(TelemetryReader, RefusesAnythingElseWithOneMessage) {
    const std::string file = tempPath("not-a-batch.tvbatch");
    std::ofstream(file) << "{\"json\": true}";
    for (const std::string& f : {file, tempPath("missing.tvbatch")}) {
        std::ostringstream out, err;
        EXPECT_EQ(TelemetryReader::run(f, out, err), 1);
        EXPECT_TRUE(out.str().empty());
        const std::string said = err.str();
        // One newline means one line of message, for a malformed file and a missing one alike.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
    std::filesystem::remove(file);
}

TEST(TelemetryReader, ADirectoryIsNamedAsOne) {
    const std::string dir = tempPath("telemetry-dir");
    std::filesystem::create_directories(dir);
    std::ostringstream out, err;
    EXPECT_EQ(TelemetryReader::run(dir, out, err), 1);
    EXPECT_NE(err.str().find("is a directory"), std::string::npos) << err.str();
    std::filesystem::remove(dir);
}

}  // namespace
