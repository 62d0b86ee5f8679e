#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "engine/audio/DeviceTimeline.h"

namespace {

// A device that mixes a period at a time, paced by its own crystal (`rate` against the host's
// clock), on a loaded machine: its mixer mostly wakes a millisecond or three late, and on time
// only once every `freshEvery` seconds. The game reads its clock twice a frame at 60 fps.
struct LoadedDevice {
    double rate = 1.0;
    double freshEvery = 20.0;
    double period = 1024.0 / 44100.0;
    double start = 100.0;  // host seconds at device second 0

    // Device minus host where the device really is: what a reading just after an on-time mix says.
    double trueOffset(double host) const { return (host - start) * rate - host; }

    struct Reading {
        double device, host;
    };
    std::vector<Reading> readings(double seconds, unsigned seed) const {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> late(0.001, 0.003);
        struct Mix {
            double host, device;
        };
        std::vector<Mix> mixes;
        double nextFresh = freshEvery / 2;
        for (int k = 0;; ++k) {
            const double device = (k + 1) * period;
            const double due = start + device / rate;
            if (due > start + seconds) break;
            const bool fresh = due - start >= nextFresh;
            if (fresh) nextFresh += freshEvery;
            mixes.push_back({due + (fresh ? 0.0 : late(rng)), device});
        }
        std::vector<double> at;
        for (double h = start; h < start + seconds; h += 1.0 / 120) at.push_back(h);
        for (std::size_t k = 0; k + 1 < mixes.size(); ++k)
            if (mixes[k].host < mixes[k + 1].host - period / 2 &&
                mixes[k].host == start + mixes[k].device / rate)
                at.push_back(mixes[k].host);  // a read that lands just after an on-time mix
        std::sort(at.begin(), at.end());
        std::vector<Reading> out;
        std::size_t k = 0;
        double device = 0.0;
        for (double h : at) {
            while (k < mixes.size() && mixes[k].host <= h) device = std::max(device, mixes[k++].device);
            out.push_back({device, h});
        }
        return out;
    }
};

// Against the readings of a loaded machine, once it has learnt the device's rate the offset stays
// within a third of a millisecond of where the device is, whether its crystal is on time, slow or
// fast against the host: a fixed release sagged by a millisecond between fresh readings and ran
// ahead of a device slower than itself.
TEST(DeviceTimeline, FollowsTheDeviceBetweenRareFreshReadings) {
    for (double ppm : {0.0, -80.0, 80.0, -300.0}) {
        SCOPED_TRACE(ppm);
        LoadedDevice d;
        d.rate = 1.0 + ppm * 1e-6;
        engine::DeviceTimeline t;
        double worst = 0.0;
        for (const LoadedDevice::Reading& r : d.readings(300.0, 7)) {
            t.note(r.device, r.host);
            // The first minute learns the rate.
            if (r.host - d.start >= 65.0) worst = std::max(worst, std::abs(t.lead() - d.trueOffset(r.host)));
        }
        EXPECT_LT(worst, 0.35e-3);
    }
}

// A device whose clock starts over (reopened) is taken afresh within a couple of blocks, not
// released from a tenth of a second away at a few millionths a second.
TEST(DeviceTimeline, ADeviceClockThatStartsOverIsTakenAfresh) {
    engine::DeviceTimeline t;
    double host = 10.0;
    for (; host < 40.0; host += 1.0 / 60) t.note(host - 10.0, host);
    EXPECT_NEAR(t.lead(), -10.0, 1e-9);
    for (; host < 50.0; host += 1.0 / 60) t.note(host - 35.0, host);
    EXPECT_NEAR(t.lead(), -35.0, 1e-9);
}

}  // namespace
