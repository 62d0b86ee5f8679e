/*
 * Stores telemetry batches as files, one per batch, in the telemetry folder. The recorder base
 * takes the start call and this class adds a check of files left by earlier runs. deliver encodes
 * a batch on the caller's thread and a writer thread puts it on disk, then reports the upload.
 * After the first failed write later batches are dropped.
 */
#include "sdk/desktop/DesktopTelemetry.h"

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "engine/data/AtomicFile.h"
#include "engine/log/Log.h"
#include "sdk/telemetry/backend/TelemetryBatchCodec.h"

namespace sdk {

DesktopTelemetry::DesktopTelemetry(std::filesystem::path dataDir)
    : folder_(dataDir.empty() ? std::filesystem::path() : dataDir / "telemetry") {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    // Start time in milliseconds and process id, such as 5000-42, so that two runs do not give
    // their batch files the same names.
    sessionId_ = std::to_string(ms) + "-" + std::to_string(::getpid());
}

// Queued writes use this object's members, so they must finish before those are destroyed.
DesktopTelemetry::~DesktopTelemetry() { waitForWrites(); }

void DesktopTelemetry::waitForWrites() {
    if (writer_) writer_->drain();
}

TelemetryResult DesktopTelemetry::start(const FidelityParams& defaults) {
    TelemetryResult r = TelemetryRecorder::start(defaults);
    // Skipped when the recorder did not start, so a failed start moves no files.
    if (r == TelemetryResult::Ok) setAsideDamaged();
    return r;
}

void DesktopTelemetry::setAsideDamaged() {
    std::error_code ec;
    if (folder_.empty() || !std::filesystem::is_directory(folder_, ec)) return;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
        // Passes over the corrupt folder itself and files with other endings.
        if (!entry.is_regular_file(ec) || entry.path().extension() != kExtension) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        TelemetryBatch b;
        std::string error;
        // A file that decodes stays where it is; the others are moved and keep their names.
        if (TelemetryBatchCodec::decode(bytes.str(), b, error)) continue;
        const auto aside = folder_ / "corrupt";
        std::filesystem::create_directories(aside, ec);
        std::filesystem::rename(entry.path(), aside / entry.path().filename(), ec);
        engine::Log::warning("telemetry: " + entry.path().filename().string() + ": " + error +
                             "; set aside in corrupt/");
    }
}

bool DesktopTelemetry::deliver(const TelemetryBatch& batch) {
    const std::string name = "batch-" + batch.sessionId + "-" + std::to_string(batch.sequence);
    // False means the batch was not taken. True means that it was queued, and its write may still
    // fail.
    if (folder_.empty() || failed_) return false;
    if (!writer_) writer_ = std::make_unique<WorkerThread>();
    // Encoded while the capture is built, so the work does not need the caller's batch after this
    // method returns.
    writer_->post([this, name, bytes = TelemetryBatchCodec::encode(batch)] {
        std::error_code ec;
        std::filesystem::create_directories(folder_, ec);
        const auto file = folder_ / (name + kExtension);
        // A batch appears whole or not at all, so a reader never meets half of one (or an empty one).
        std::string why;
        // Checked again because a batch queued earlier may have failed since this one was
        // accepted.
        if (failed_ || !engine::AtomicFile::write(file, bytes, why)) {
            if (!failed_.exchange(true))
                engine::Log::warning("telemetry: folder '" + folder_.string() + "' cannot be written (" +
                                     why + "); batches are dropped");
            return;
        }
        // Comes after the write has succeeded, and runs on the writer thread.
        notifyUpload(name);
    });
    return true;
}

}  // namespace sdk
