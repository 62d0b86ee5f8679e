/*
 * Runs music imports one after another on a worker thread that lives as long as the queue. Paths
 * pass from waiting_ through running_ to finished_, all under one mutex, while progress and cancel
 * are atomics the analysis can use without the lock.
 */
#include "game/import/ImportQueue.h"

#include <algorithm>

#include "engine/core/ThreadPriority.h"

namespace {
ImportQueue* gCurrent = nullptr;
}

ImportQueue* ImportQueue::current() { return gCurrent; }
void ImportQueue::setCurrent(ImportQueue* q) { gCurrent = q; }

ImportQueue::ImportQueue(std::filesystem::path dataDir) : dataDir_(std::move(dataDir)) {
    worker_ = std::thread([this] { run(); });
}

ImportQueue::~ImportQueue() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock, so the worker cannot miss it between testing its wait condition and
        // going to sleep.
        stop_ = true;
        waiting_.clear();
    }
    cancel_ = true;
    wake_.notify_all();
    worker_.join();
    if (gCurrent == this) gCurrent = nullptr;
}

void ImportQueue::add(const std::filesystem::path& file) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (std::find(waiting_.begin(), waiting_.end(), file) != waiting_.end() || running_ == file.string())
            return;
        waiting_.push_back(file);
    }
    wake_.notify_one();
}

std::size_t ImportQueue::scanMusicFolder() {
    // A missing folder sets ec and yields no entries, so the count is 0; files that add skips as
    // already queued still count.
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dataDir_ / "music", ec))
        if (e.is_regular_file(ec)) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) add(f);
    return files.size();
}

void ImportQueue::cancel() { cancel_ = true; }

ImportQueue::Status ImportQueue::status() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return {!running_.empty(), std::filesystem::path(running_).filename().string(), progress_.load(),
            waiting_.size()};
}

std::vector<TrackImporter::Result> ImportQueue::takeFinished() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<TrackImporter::Result> out;
    out.swap(finished_);
    return out;
}

bool ImportQueue::idle() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return waiting_.empty() && running_.empty();
}

void ImportQueue::run() {
    // An analysis is a second or more of full CPU: the menu's frames come first.
    engine::ThreadPriority::lowerCurrent();
    for (;;) {
        std::filesystem::path file;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || !waiting_.empty(); });
            if (stop_) return;
            file = waiting_.front();
            waiting_.pop_front();
            // Same lock as the pop, so idle never sees both empty while a file is in hand.
            running_ = file.string();
        }
        // Reset per file, or a cancel meant for the last one would end this one too.
        cancel_ = false;
        progress_ = 0;
        TrackAnalyser::Control control;
        control.cancel = &cancel_;
        control.progress = [this](float f) { progress_ = f; };
        TrackImporter::Result r = TrackImporter::import(dataDir_, file, control);
        std::lock_guard<std::mutex> lock(mutex_);
        // Cleared and stored under one lock: once idle is true, the result is ready for
        // takeFinished.
        running_.clear();
        finished_.push_back(std::move(r));
    }
}
