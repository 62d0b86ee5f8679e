#pragma once

#include <deque>

namespace engine {

// The sound device's clock against the host's steady clock: how far the device is ahead.
// Every reading is late, never early (the device's clock steps once a mix and a thread may be put
// off before it reads), so the largest device-minus-host offset is the truest. A device whose
// crystal runs a little slow or fast moves that offset, so each reading is carried to now at the
// rate the device is seen to gain against the host: the slope between the best reading of the
// older half of the last minute and that of the newer half, each the freshest of half a minute.
// Letting the best reading go at a fixed, generous rate instead sags on a loaded machine, where a
// reading fresh to a fraction of a millisecond may come only every twenty seconds: the music
// clock slid behind the sound by up to a millisecond and a half before each one.
class DeviceTimeline {
public:
    // The best reading of each block is kept.
    static constexpr double kBlockSeconds = 2.0;
    static constexpr int kBlocks = 60;
    // Fewer blocks say too little of the rate: the device is then taken to lose this much a
    // second, as much as any sound card's crystal against the host's.
    static constexpr int kMinBlocks = 30;
    static constexpr double kDefaultRate = -50e-6;
    static constexpr double kMaxRate = 1e-3;
    // A whole block this far below the estimate is a device clock that started over (a reset
    // device), not a stale reading: what was kept no longer holds.
    static constexpr double kRestartSeconds = 0.1;

    void note(double device, double host);
    // Device seconds minus host seconds at the last reading's host time; 0 before any reading.
    double lead() const { return lead_; }
    // Seconds a second the device gains against the host (negative: it runs slow).
    double rate() const;

private:
    struct Block {
        double host = 0.0;    // of its best reading
        double offset = 0.0;  // its best reading's device minus host
    };
    double estimate(double host) const;

    double lead_ = 0.0;
    bool blockOpen_ = false;
    double blockStart_ = 0.0;
    Block current_{};
    std::deque<Block> blocks_;
};

}  // namespace engine
