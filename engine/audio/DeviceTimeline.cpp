#include "engine/audio/DeviceTimeline.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

double DeviceTimeline::rate() const {
    if (int(blocks_.size()) < kMinBlocks) return kDefaultRate;
    // The upper hull of the blocks' best readings: the fresh ones, which lie on the line the
    // device really runs along, make up most of it; a stale one only at its ends.
    std::vector<Block> hull;
    for (const Block& b : blocks_) {
        while (hull.size() >= 2) {
            const Block& p = hull[hull.size() - 2];
            const Block& q = hull.back();
            if ((q.offset - p.offset) * (b.host - p.host) > (b.offset - p.offset) * (q.host - p.host)) break;
            hull.pop_back();
        }
        hull.push_back(b);
    }
    // The slope that holds over most of the hull's length.
    std::vector<std::pair<double, double>> edges;  // slope, span
    double total = 0.0;
    for (std::size_t i = 1; i < hull.size(); ++i) {
        const double span = hull[i].host - hull[i - 1].host;
        if (span <= 0.0) continue;
        edges.push_back({(hull[i].offset - hull[i - 1].offset) / span, span});
        total += span;
    }
    if (edges.empty()) return kDefaultRate;
    std::sort(edges.begin(), edges.end());
    double run = 0.0;
    for (const auto& [slope, span] : edges) {
        run += span;
        if (run >= total / 2) return std::clamp(slope, -kMaxRate, kMaxRate);
    }
    return std::clamp(edges.back().first, -kMaxRate, kMaxRate);
}

double DeviceTimeline::estimate(double host) const {
    const double r = rate();
    double e = current_.offset + r * (host - current_.host);
    for (const Block& b : blocks_) e = std::max(e, b.offset + r * (host - b.host));
    return e;
}

void DeviceTimeline::note(double device, double host) {
    const double offset = device - host;
    if (blockOpen_ && host >= blockStart_ + kBlockSeconds) {
        if (!blocks_.empty() && current_.offset < estimate(current_.host) - kRestartSeconds) blocks_.clear();
        blocks_.push_back(current_);
        // By count and by age: after a long pause (no frames, no readings) what came before says
        // little of now once carried across it.
        while (!blocks_.empty() &&
               (int(blocks_.size()) > kBlocks || blocks_.front().host < host - kBlocks * kBlockSeconds))
            blocks_.pop_front();
        blockOpen_ = false;
    }
    if (!blockOpen_) {
        blockOpen_ = true;
        blockStart_ = host;
        current_ = {host, offset};
    } else if (offset > current_.offset + rate() * (host - current_.host)) {
        current_ = {host, offset};
    }
    lead_ = estimate(host);
}

}  // namespace engine
