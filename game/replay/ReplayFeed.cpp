#include "game/replay/ReplayFeed.h"

#include <algorithm>
#include <cstddef>

namespace {

bool on = false;
Replay playing;
std::size_t next = 0;

}  // namespace

void ReplayFeed::begin(const Replay& r) {
    playing = r;
    next = 0;
    on = true;
}

void ReplayFeed::stop() { on = false; }

bool ReplayFeed::active() { return on; }

double ReplayFeed::due(double musicNow, double pitch) {
    if (!on || next >= playing.taps.size() || pitch <= 0) return -1;
    const double at = playing.taps[next];
    // A hair of slack for the rounding between the frame sums of two frame rates.
    if (at > musicNow + 1e-6) return -1;
    ++next;
    return std::max(0.0, (musicNow - at) / pitch);
}

const Replay& ReplayFeed::replay() { return playing; }
