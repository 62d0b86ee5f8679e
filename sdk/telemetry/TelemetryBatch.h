#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sdk/telemetry/TelemetrySchema.h"

namespace sdk {

// What the tuner hands to upload: frame-time histograms per annotation and the loading records
// finished since the last batch.
struct TelemetryBatch {
    static constexpr double kBucketMs = 1.0;
    static constexpr int kBuckets = 100;  // plus one for everything slower

    struct FrameHistogram {
        Annotation annotation;
        FidelityParams fidelity;
        std::vector<std::uint32_t> counts;  // kBuckets + 1
        std::uint64_t frames = 0;
    };
    struct LoadingEvent {
        Annotation annotation;
        LoadingTimeMetadata metadata;
        std::uint64_t groupId = 0;
        std::uint64_t durationNs = 0;
    };
    struct LoadingGroup {
        std::uint64_t id = 0;
        LoadingTimeMetadata metadata;
        bool hasAnnotation = false;
        Annotation annotation;
        std::uint64_t durationNs = 0;
    };

    std::string sessionId;
    std::uint32_t sequence = 0;
    std::uint64_t writtenUnixMs = 0;
    std::vector<FrameHistogram> frameTimes;
    std::vector<LoadingEvent> loadingEvents;
    std::vector<LoadingGroup> loadingGroups;

    bool empty() const { return frameTimes.empty() && loadingEvents.empty() && loadingGroups.empty(); }
};

}  // namespace sdk
