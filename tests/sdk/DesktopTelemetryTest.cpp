#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/log/Log.h"
#include "sdk/desktop/DesktopTelemetry.h"
#include "sdk/telemetry/backend/TelemetryBatchCodec.h"
#include "support/EngineFixture.h"
#include "support/TempPath.h"

namespace fs = std::filesystem;

namespace {

std::string bytesOf(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class DesktopTelemetryTest : public EngineFixture {};

TEST_F(DesktopTelemetryTest, ABatchWrittenAtTheEndOfALoadReadsBack) {
    const fs::path dir = tempPath("telemetry");
    fs::remove_all(dir);
    sdk::DesktopTelemetry t(dir);
    ASSERT_EQ(t.start({}), sdk::TelemetryResult::Ok);
    sdk::Annotation high;
    high.graphic_level = sdk::Graphic::High;
    t.setCurrentAnnotation(high);
    for (int i = 0; i < 5; ++i) t.recordFrame(0.0165);
    sdk::TelemetryTuner::LoadingHandle g = 0, e = 0;
    sdk::LoadingTimeMetadata meta;
    meta.state = sdk::LoadingState::InterLevel;
    t.startLoadingGroup(meta, nullptr, g);
    sdk::Annotation menu;
    menu.scene = sdk::Scene::AssetsScenesAndroidMenu2;
    t.startRecordingLoadingTime(meta, menu, e);
    t.stopRecordingLoadingTime(e);
    t.stopLoadingGroup(g);
    std::vector<fs::path> files;
    for (auto& f : fs::directory_iterator(dir / "telemetry")) files.push_back(f.path());
    ASSERT_EQ(files.size(), 1u);
    sdk::TelemetryBatch b;
    std::string error;
    ASSERT_TRUE(sdk::TelemetryBatchCodec::decode(bytesOf(files[0]), b, error)) << error;
    ASSERT_EQ(b.loadingEvents.size(), 1u);
    EXPECT_EQ(b.loadingEvents[0].annotation, menu);
    EXPECT_EQ(b.loadingEvents[0].metadata, meta);
    EXPECT_EQ(b.loadingEvents[0].groupId, g);
    ASSERT_EQ(b.frameTimes.size(), 1u);
    EXPECT_EQ(b.frameTimes[0].annotation, high);
    EXPECT_EQ(b.frameTimes[0].frames, 5u);
    EXPECT_EQ(b.frameTimes[0].counts[16], 5u);
    fs::remove_all(dir);
}

TEST_F(DesktopTelemetryTest, ADamagedBatchIsSetAsideAtStartWithOneMessage) {
    const fs::path dir = tempPath("telemetry-damaged");
    fs::remove_all(dir);
    fs::create_directories(dir / "telemetry");
    std::ofstream(dir / "telemetry" / "batch-old-0.tvbatch", std::ios::binary) << "\x0a\x05hello";
    engine::LogCapture log;
    sdk::DesktopTelemetry t(dir);
    t.start({});
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(fs::exists(dir / "telemetry" / "corrupt" / "batch-old-0.tvbatch"));
    EXPECT_FALSE(fs::exists(dir / "telemetry" / "batch-old-0.tvbatch"));
    fs::remove_all(dir);
}

TEST(TelemetryBatchCodec, RefusesWhatIsNotABatch) {
    const std::string cases[] = {"", "plain text", std::string("\x0a\x03xyz", 5),
                                 sdk::TelemetryBatchCodec::encode(sdk::TelemetryBatch{}).substr(0, 5)};
    for (const auto& bytes : cases) {
        sdk::TelemetryBatch b;
        std::string error;
        EXPECT_FALSE(sdk::TelemetryBatchCodec::decode(bytes, b, error));
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace

namespace {

TEST_F(DesktopTelemetryTest, AnUnwritableFolderIsReportedOnce) {
    const fs::path dir = tempPath("telemetry-blocked");
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "telemetry") << "a file where the folder should be";
    engine::LogCapture log;
    sdk::DesktopTelemetry t(dir);
    t.start({});
    for (int i = 0; i < 3; ++i) {
        t.recordFrame(0.016);
        t.flush();
    }
    EXPECT_EQ(log.lines().size(), 1u);
    fs::remove_all(dir);
}

}  // namespace
