#pragma once

#include <cstdint>

namespace engine {

// Frame timings on request: each capture keeps the last frame's CPU time (every phase but the
// draw) and GPU time (the draw phase, which waits on the GPU), in milliseconds. Latest first.
struct FrameTiming {
    double cpuFrameTime = 0;
    double gpuFrameTime = 0;
    std::int64_t frame = 0;
};

class FrameTimingManager {
public:
    static constexpr int kKept = 8;

    static void CaptureFrameTimings();
    // Up to `count` captured timings into `out`, latest first; how many were written.
    static std::uint32_t GetLatestTimings(std::uint32_t count, FrameTiming* out);
    static void reset();
};

}  // namespace engine
