/*
 * Tests telemetry against real folders on disk, and the batch codec against bytes held in memory.
 * The folder tests start a DesktopTelemetry and then judge it only from outside, by the files it
 * leaves and the lines it logs. Where batches are written, waitForWrites has to come before the
 * files or the log are looked at. The codec tests run encode, decode and toJson without the disk,
 * and pin both the exact bytes and the JSON values of one fixed batch. Folder tests clear their
 * folder at both ends, because an assertion that stops a test early also skips its last cleanup.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/log/Log.h"
#include "sdk/desktop/DesktopTelemetry.h"
#include "sdk/telemetry/backend/TelemetryBatchCodec.h"
#include "support/EngineFixture.h"
#include "support/FileBytes.h"
#include "support/TempPath.h"

namespace fs = std::filesystem;

namespace {

class DesktopTelemetryTest : public EngineFixture {};

TEST_F(DesktopTelemetryTest, ABatchWrittenAtTheEndOfALoadReadsBack) {
    const fs::path dir = tempPath("telemetry");
    fs::remove_all(dir);
    sdk::DesktopTelemetry t(dir);
    ASSERT_EQ(t.start({}), sdk::TelemetryResult::Ok);
    sdk::Annotation high;
    high.graphic_level = sdk::Graphic::High;
    // Frames are counted under the annotation that is current when they are recorded. The load
    // below carries a different one, menu, so a mix-up between the two shows in the batch.
    t.setCurrentAnnotation(high);
    // 0.0165 s is 16.5 ms. Buckets are 1 ms wide, so all five frames land in counts[16], and half
    // a millisecond on either side keeps rounding out of it.
    for (int i = 0; i < 5; ++i) t.recordFrame(0.0165);
    sdk::TelemetryTuner::LoadingHandle g = 0, e = 0;
    sdk::LoadingTimeMetadata meta;
    meta.state = sdk::LoadingState::InterLevel;
    t.startLoadingGroup(meta, nullptr, g);
    sdk::Annotation menu;
    menu.scene = sdk::Scene::AssetsScenesAndroidMenu2;
    t.startRecordingLoadingTime(meta, menu, e);
    // The event is closed inside its group, then the group. No flush is called, so the file found
    // below has to come from the end of the load itself.
    t.stopRecordingLoadingTime(e);
    t.stopLoadingGroup(g);
    t.waitForWrites();
    std::vector<fs::path> files;
    for (auto& f : fs::directory_iterator(dir / "telemetry")) files.push_back(f.path());
    // An assertion rather than an expectation, because files[0] is read next. Exactly one also
    // rules out a leftover temporary file.
    ASSERT_EQ(files.size(), 1u);
    sdk::TelemetryBatch b;
    std::string error;
    ASSERT_TRUE(sdk::TelemetryBatchCodec::decode(fileBytes(files[0]), b, error)) << error;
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
    // The byte 5 is the length of the text after it, so this is neatly formed data with the wrong
    // content. The hex escape ends at 05 because h is not a hex digit.
    std::ofstream(dir / "telemetry" / "batch-old-0.tvbatch", std::ios::binary) << "\x0a\x05hello";
    // The capture has to exist before start, which is where the damaged file is found and
    // reported.
    engine::LogCapture log;
    sdk::DesktopTelemetry t(dir);
    t.start({});
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(fs::exists(dir / "telemetry" / "corrupt" / "batch-old-0.tvbatch"));
    EXPECT_FALSE(fs::exists(dir / "telemetry" / "batch-old-0.tvbatch"));
    fs::remove_all(dir);
}

TEST(TelemetryBatchCodec, RefusesWhatIsNotABatch) {
    // The explicit length 5 counts the two leading bytes and xyz. The last case is a real encoded
    // batch cut off after five bytes.
    const std::string cases[] = {"", "plain text", std::string("\x0a\x03xyz", 5),
                                 sdk::TelemetryBatchCodec::encode(sdk::TelemetryBatch{}).substr(0, 5)};
    for (const auto& bytes : cases) {
        sdk::TelemetryBatch b;
        // Declared inside the loop, so a message from an earlier case cannot pass for this one.
        std::string error;
        EXPECT_FALSE(sdk::TelemetryBatchCodec::decode(bytes, b, error));
        EXPECT_FALSE(error.empty());
    }
}

// Uploaded batches are read by other programs: they stay byte for byte as they were first written.
// The reader's JSON keeps its values, names and layout, and escapes everything beyond ASCII.
TEST(TelemetryBatchCodec, BytesAndJsonStayAsTheyWere) {
    sdk::TelemetryBatch b;
    b.sessionId = "q\"\\\n\t<>\x7f\xc2\xad\xe2\x80\xa8\xc3\xa9\xf0\x9d\x85\xb3";
    b.sequence = 3;
    b.writtenUnixMs = 1766620800123ull;
    sdk::TelemetryBatch::FrameHistogram h;
    h.annotation = {sdk::Scene::AssetsScenesAndroidDream, sdk::Difficulty::Hard, sdk::Graphic::High};
    h.fidelity.level = 2;
    h.counts.assign(sdk::TelemetryBatch::kBuckets + 1, 0);
    h.counts[16] = 40;
    h.counts[100] = 1;
    h.frames = 41;
    b.frameTimes.push_back(h);
    sdk::TelemetryBatch::LoadingEvent e;
    e.annotation.scene = sdk::Scene(9);  // a value the schema has no name for: printed as a number
    e.metadata.state = sdk::LoadingState::InterLevel;
    e.metadata.compression_level = -1;
    // The largest unsigned 64-bit value. The JSON carries 64-bit fields as strings, since readers
    // that hold numbers as doubles would round it.
    e.metadata.network_transfer_speed_bps = 18446744073709551615ull;
    e.groupId = 1;
    e.durationNs = 250000000;
    b.loadingEvents.push_back(e);
    sdk::TelemetryBatch::LoadingGroup g;
    g.id = 1;
    g.durationNs = 300000000;
    b.loadingGroups.push_back(g);

    const std::string bytes = sdk::TelemetryBatchCodec::encode(b);
    std::string hex;
    // Unsigned matters here: a byte such as 0xc2 in a signed char would be negative and index
    // before the start of kDigits.
    for (unsigned char c : bytes) {
        static constexpr char kDigits[] = "0123456789abcdef";
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    EXPECT_EQ(
        hex,
        "0a18746f6e7669612e74656c656d657472792e62617463682f31121371225c0a093c3e7fc2ade280a8c3a9f09d85b318"
        "0320fbc8b896b5332a7e0a060807100318031202080219000000000000f03f2265000000000000000000000000000000"
        "002800000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "0000000000000000000000000000000000000000000000000000000000000000000000000001282932250a0208091218"
        "080518ffffffffffffffffff0128ffffffffffffffffff0118012080e59a773a0a080112002080c6868f01");

    std::string counts;
    for (int i = 0; i <= sdk::TelemetryBatch::kBuckets; ++i)
        counts += "    " + std::to_string(h.counts[std::size_t(i)]) +
                  (i < sdk::TelemetryBatch::kBuckets ? ",\n" : "\n");
    const std::string expected = R"({
 "format": "tonvia.telemetry.batch/1",
 "session_id": "q\"\\\n\t\u003c\u003e\u007f\u00ad\u2028é\ud834\udd73",
 "sequence": 3,
 "written_unix_ms": "1766620800123",
 "frame_times": [
  {
   "annotation": {
    "scene": "SCENE_ASSETS_SCENES_ANDROID_DREAM",
    "game_difficulty": "DIFFICULTY_HARD",
    "graphic_level": "GRAPHIC_HIGH"
   },
   "fidelity": {
    "level": 2
   },
   "bucket_ms": 1,
   "counts": [
)" + counts + R"(   ],
   "frames": "41"
  }
 ],
 "loading_events": [
  {
   "annotation": {
    "scene": 9,
    "game_difficulty": "DIFFICULTY_INVALID",
    "graphic_level": "GRAPHIC_INVALID"
   },
   "metadata": {
    "state": 5,
    "source": 0,
    "compression_level": -1,
    "network_connectivity": 0,
    "network_transfer_speed_bps": "18446744073709551615",
    "network_latency_ns": "0"
   },
   "group_id": "1",
   "duration_ns": "250000000"
  }
 ],
 "loading_groups": [
  {
   "id": "1",
   "metadata": {
    "state": 0,
    "source": 0,
    "compression_level": 0,
    "network_connectivity": 0,
    "network_transfer_speed_bps": "0",
    "network_latency_ns": "0"
   },
   "duration_ns": "300000000"
  }
 ]
})";
    std::string json, error;
    ASSERT_TRUE(sdk::TelemetryBatchCodec::toJson(bytes, json, error)) << error;
    // Both texts are parsed, so this compares names and values, and the plain é in the expected
    // text equals its escaped form. The escaping is checked on the raw text below.
    EXPECT_EQ(nlohmann::json::parse(json), nlohmann::json::parse(expected)) << json;
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and would pass
    // the test.
    EXPECT_TRUE(std::all_of(json.begin(), json.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x80;
    })) << json;
    EXPECT_NE(json.find(R"(\u2028)"), std::string::npos) << json;
}

}  // namespace

namespace {

TEST_F(DesktopTelemetryTest, AnUnwritableFolderIsReportedOnce) {
    const fs::path dir = tempPath("telemetry-blocked");
    fs::remove_all(dir);
    fs::create_directories(dir);
    // A plain file takes the name the folder needs, which blocks its creation even for a user whom
    // permissions would not stop.
    std::ofstream(dir / "telemetry") << "a file where the folder should be";
    engine::LogCapture log;
    sdk::DesktopTelemetry t(dir);
    t.start({});
    // Each round records a frame first, so that each flush has something to write. Three failed
    // attempts and the start share one log line.
    for (int i = 0; i < 3; ++i) {
        t.recordFrame(0.016);
        t.flush();
    }
    t.waitForWrites();
    EXPECT_EQ(log.lines().size(), 1u);
    fs::remove_all(dir);
}

}  // namespace
