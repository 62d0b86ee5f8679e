#pragma once

#include <atomic>
#include <filesystem>
#include <memory>

#include "sdk/core/WorkerThread.h"
#include "sdk/telemetry/TelemetryRecorder.h"

namespace sdk {

// The tuner on the desktop: each batch is written as protocol-buffer bytes to telemetry/ of the
// data folder, and that write is its upload. At start, batches left by earlier runs are checked;
// a damaged one is moved to telemetry/corrupt/ and never read as valid. The write (a synced file:
// tens of milliseconds, far more on a busy disk) runs on a thread of its own, as a real upload
// does, so the end of a scene load never waits for the disk.
class DesktopTelemetry : public TelemetryRecorder {
public:
    static constexpr const char* kExtension = ".tvbatch";

    // Empty folder: batches are dropped (the upload notification still comes).
    explicit DesktopTelemetry(std::filesystem::path dataDir);
    // Batches handed over are written before it goes.
    ~DesktopTelemetry() override;

    // Until every batch handed over so far is written (or failed).
    void waitForWrites();

    TelemetryResult start(const FidelityParams& defaults) override;
    const std::filesystem::path& folder() const { return folder_; }

protected:
    bool deliver(const TelemetryBatch& batch) override;

private:
    void setAsideDamaged();
    std::filesystem::path folder_;
    std::atomic<bool> failed_ = false;
    std::unique_ptr<WorkerThread> writer_;
};

}  // namespace sdk
