/*
 * Keeps the latest frame timings in one ring buffer for the whole program, filled from the
 * engine's phase times on request and read back newest first.
 */
#include "engine/core/FrameTimingManager.h"

#include <algorithm>
#include <array>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
struct Ring {
    std::array<FrameTiming, FrameTimingManager::kKept> items{};
    std::uint32_t count = 0;
    // The slot the next capture overwrites; the newest timing sits just before it.
    std::uint32_t next = 0;
};
Ring& ring() {
    static Ring r;
    return r;
}
}  // namespace

void FrameTimingManager::CaptureFrameTimings() {
    const auto& phases = Engine::instance().phaseTimes();
    FrameTiming t;
    for (std::size_t i = 0; i < phases.size(); ++i) {
        if (i == std::size_t(Engine::Phase::AudioAndRender))
            t.gpuFrameTime += phases[i] * 1000.0;
        else
            t.cpuFrameTime += phases[i] * 1000.0;
    }
    t.frame = Time::frameCount();
    Ring& r = ring();
    r.items[r.next] = t;
    r.next = (r.next + 1) % kKept;
    r.count = std::min<std::uint32_t>(r.count + 1, kKept);
}

std::uint32_t FrameTimingManager::GetLatestTimings(std::uint32_t count, FrameTiming* out) {
    Ring& r = ring();
    const std::uint32_t n = std::min(count, r.count);
    // Adding kKept first keeps the unsigned index from wrapping below zero: with next 0 and i 0,
    // (0 + 8 - 1 - 0) % 8 gives slot 7.
    for (std::uint32_t i = 0; i < n; ++i) out[i] = r.items[(r.next + kKept - 1 - i) % kKept];
    return n;
}

void FrameTimingManager::reset() { ring() = Ring{}; }

}  // namespace engine
