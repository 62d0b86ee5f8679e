#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "game/import/TrackImporter.h"

// Music files waiting to become levels, imported one at a time on a worker thread so the menu
// keeps its frame rate. Files come from drops on the window, the data folder's music/ and the
// command line. The main thread adds, asks how far the current one is, cancels it, and takes
// the finished results each frame.
class ImportQueue {
public:
    struct Status {
        bool busy = false;
        std::string file;  // the one being analysed
        float progress = 0;
        std::size_t waiting = 0;
    };

    explicit ImportQueue(std::filesystem::path dataDir);
    ~ImportQueue();
    ImportQueue(const ImportQueue&) = delete;
    ImportQueue& operator=(const ImportQueue&) = delete;

    // A file already waiting is not queued twice.
    void add(const std::filesystem::path& file);
    // Every regular file in <data>/music/; those imported and unchanged finish at once.
    std::size_t scanMusicFolder();
    void cancel();
    Status status() const;
    std::vector<TrackImporter::Result> takeFinished();
    // True once nothing waits or runs (tests, and a quit that waits for the file being written).
    bool idle() const;

    // The queue the game's window feeds; null until the app makes one.
    static ImportQueue* current();
    static void setCurrent(ImportQueue* q);

private:
    void run();

    std::filesystem::path dataDir_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::filesystem::path> waiting_;
    std::vector<TrackImporter::Result> finished_;
    std::string running_;
    std::atomic<float> progress_{0};
    std::atomic<bool> cancel_{false};
    bool stop_ = false;
    std::thread worker_;
};
