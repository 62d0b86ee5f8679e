#pragma once

#include <filesystem>

#include "sdk/telemetry/TelemetryRecorder.h"

namespace sdk {

// The tuner on the desktop: each batch is written as protocol-buffer bytes to telemetry/ of the
// data folder, and that write is its upload. At start, batches left by earlier runs are checked;
// a damaged one is moved to telemetry/corrupt/ and never read as valid.
class DesktopTelemetry : public TelemetryRecorder {
public:
    static constexpr const char* kExtension = ".tvbatch";

    // Empty folder: batches are dropped (the upload notification still comes).
    explicit DesktopTelemetry(std::filesystem::path dataDir);

    TelemetryResult start(const FidelityParams& defaults) override;
    const std::filesystem::path& folder() const { return folder_; }

protected:
    bool deliver(const TelemetryBatch& batch) override;

private:
    void setAsideDamaged();
    std::filesystem::path folder_;
    bool failed_ = false;
};

}  // namespace sdk
