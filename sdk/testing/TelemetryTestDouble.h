#pragma once

#include <optional>
#include <vector>

#include "sdk/telemetry/TelemetryRecorder.h"

namespace sdk {

// The tuner's recording with batches kept in memory.
class TelemetryTestDouble : public TelemetryRecorder {
public:
    static TelemetryTestDouble* current();

    const std::vector<TelemetryBatch>& batches() const { return batches_; }
    // Every finished loading event so far, delivered or pending.
    std::vector<TelemetryBatch::LoadingEvent> loadingEvents() const;
    // The next start answers this instead of starting.
    void failNextStart(TelemetryResult r) { startFailure_ = r; }

    TelemetryResult start(const FidelityParams& defaults) override;

protected:
    bool deliver(const TelemetryBatch& batch) override;

private:
    std::vector<TelemetryBatch> batches_;
    std::optional<TelemetryResult> startFailure_;
};

}  // namespace sdk
