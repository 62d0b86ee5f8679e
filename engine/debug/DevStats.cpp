/*
 * Keeps the last 240 frame times in a ring and the last eight scene loads in a list. The scene
 * listener only stores the scene's name; the next noteFrame pairs it with that frame's time, so a
 * frame must be noted after its scene activation has run.
 */
#include "engine/debug/DevStats.h"

#include <algorithm>

#include "engine/data/SceneManager.h"

namespace engine {

DevStats& DevStats::instance() {
    static DevStats stats;
    return stats;
}

void DevStats::install() {
    if (installed_) return;
    installed_ = true;
    SceneManager::instance().addSceneLoadedListener([this](const Scene& s) { pendingLoad_ = s.name(); });
}

void DevStats::noteFrame(double milliseconds) {
    frames_[next_] = static_cast<float>(milliseconds);
    next_ = (next_ + 1) % kFrames;
    count_ = std::min(count_ + 1, kFrames);
    if (pendingLoad_.empty()) return;
    loads_.push_back({std::move(pendingLoad_), milliseconds});
    pendingLoad_.clear();
    if (loads_.size() > kLoads) loads_.erase(loads_.begin());
}

std::vector<float> DevStats::frameTimes() const {
    std::vector<float> out;
    out.reserve(count_);
    // Until the ring is full the oldest time is in slot 0; after that it is in the slot to be
    // overwritten next: with next_ at 5 the order is 5 to 239, then 0 to 4.
    const std::size_t first = count_ < kFrames ? 0 : next_;
    for (std::size_t i = 0; i < count_; ++i) out.push_back(frames_[(first + i) % kFrames]);
    return out;
}

double DevStats::averageMilliseconds() const {
    if (count_ == 0) return 0;
    double sum = 0;
    for (std::size_t i = 0; i < count_; ++i) sum += frames_[i];
    return sum / static_cast<double>(count_);
}

double DevStats::worstMilliseconds() const {
    float worst = 0;
    for (std::size_t i = 0; i < count_; ++i) worst = std::max(worst, frames_[i]);
    return worst;
}

}  // namespace engine
