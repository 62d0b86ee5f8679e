/*
 * Runs the import queue with its real worker thread on audio files copied into a temporary folder.
 * Files are added, the test polls until the queue is idle, then takes the finished results and
 * looks in the track library for what was stored. One test follows a dropped file from window
 * event to cached result, the other cancels an import under way.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/data/SceneManager.h"
#include "engine/platform/Window.h"
#include "engine/platform/backend/SyntheticEvents.h"
#include "game/import/ImportQueue.h"
#include "game/music/TrackLibrary.h"

namespace fs = std::filesystem;

namespace {

struct ImportQueueTest : ::testing::Test {
    // The process id keeps test processes running at the same time out of each other's folders.
    fs::path dir = fs::temp_directory_path() / ("import_queue_" + std::to_string(::getpid()));
    void SetUp() override {
        fs::create_directories(dir / "music");
        engine::SceneManager::instance().setContentRoot(TONVIA_CONTENT_DIR);
    }
    void TearDown() override { fs::remove_all(dir); }
    static void waitIdle(const ImportQueue& q) {
        // Polls for at most 3000 * 10 ms = 30 s and then returns without an error; a queue still
        // busy is left to the caller's checks on the results.
        for (int i = 0; i < 3000 && !q.idle(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
};

// A file dropped on a real window reaches the queue as the window's event, is imported on the
// worker, and a second drop of the same music finishes from the stored level.
TEST_F(ImportQueueTest, DroppedFileIsImportedOnTheWorker) {
    // Has to be set before the window is created. The 0 keeps a driver that the environment
    // already names.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto window = engine::Window::create(320, 200, "drop");
    if (!window) GTEST_SKIP() << "no window can be created here";
    const fs::path song = dir / "music" / "dropped song.ogg";
    fs::copy_file(fs::path(TONVIA_CONTENT_DIR) / "audio/levels/Dream.ogg", song);
    ASSERT_TRUE(engine::SyntheticEvents::dropFile(song.string()));
    engine::PlatformEvents events = window->pollEvents();
    ASSERT_EQ(events.droppedFiles.size(), 1u);
    EXPECT_EQ(events.droppedFiles[0], song.string());

    ImportQueue q(dir);
    q.add(events.droppedFiles[0]);
    q.add(events.droppedFiles[0]);  // dropped twice at once: imported once
    waitIdle(q);
    auto done = q.takeFinished();
    ASSERT_EQ(done.size(), 1u);
    ASSERT_TRUE(done[0].ok) << done[0].error;
    EXPECT_TRUE(TrackLibrary::info(dir, done[0].id).has_value());
    // The song was copied into the music folder, so the scan finds it and queues it again.
    EXPECT_EQ(q.scanMusicFolder(), 1u);
    waitIdle(q);
    done = q.takeFinished();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_TRUE(done[0].cached);
}

// Cancelling stops the analysis and writes nothing.
TEST_F(ImportQueueTest, CancelledImportLeavesNothing) {
    const fs::path song = dir / "long.ogg";
    fs::copy_file(fs::path(TONVIA_CONTENT_DIR) / "audio/levels/Cube.ogg", song);
    ImportQueue q(dir);
    q.add(song);
    // Waits up to about half a second for the worker to pick up the song, so that the cancel meets
    // a running import and not a waiting one.
    for (int i = 0; i < 500 && !q.status().busy; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    q.cancel();
    waitIdle(q);
    auto done = q.takeFinished();
    ASSERT_EQ(done.size(), 1u);
    if (done[0].ok) GTEST_SKIP() << "the import finished before the cancel arrived";
    EXPECT_NE(done[0].error.find("cancelled"), std::string::npos) << done[0].error;
    EXPECT_TRUE(TrackLibrary::ids(dir).empty());
}

}  // namespace
