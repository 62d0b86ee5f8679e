/*
 * Runs the real TelemetryRecorder but keeps the batches it delivers in memory, so finished loading
 * events can be inspected whether or not they have been delivered. Recording itself stays in the
 * base class; this class steps in at start, to return a scripted failure, and at deliver, to store
 * the batch and report the upload. The registry entries expose the results as plain numbers and a
 * flag.
 */
#include "sdk/testing/TelemetryTestDouble.h"

#include <string>

#include "engine/core/StaticRegistry.h"
#include "engine/log/Log.h"
#include "sdk/core/Services.h"

namespace sdk {

namespace {

void registerStatics() {
    using engine::StaticRegistry;
    // The `scene` value of each finished loading event, oldest first.
    StaticRegistry::readOnly("TelemetryTestDouble.loadingEventScenes", [] {
        std::vector<int> out;
        if (auto* d = TelemetryTestDouble::current())
            for (auto& e : d->loadingEvents()) out.push_back(int(e.annotation.scene));
        return out;
    });
    StaticRegistry::readOnly("TelemetryTestDouble.currentGraphic", [] {
        auto* d = TelemetryTestDouble::current();
        return d ? int(d->currentAnnotation().graphic_level) : -1;
    });
    StaticRegistry::readOnly("TelemetryTestDouble.openRecords", [] {
        auto* d = TelemetryTestDouble::current();
        return d ? int(d->openLoadingRecords()) : -1;
    });
    StaticRegistry::readOnly("TelemetryTestDouble.batches", [] {
        auto* d = TelemetryTestDouble::current();
        return d ? int(d->batches().size()) : -1;
    });
    StaticRegistry::readOnly("TelemetryTestDouble.started", [] {
        auto* d = TelemetryTestDouble::current();
        // False covers both a recorder that has not started and a missing double.
        return d && d->started();
    });
}

}  // namespace
TONVIA_STATICS(TelemetryTestDouble, registerStatics);

TelemetryTestDouble* TelemetryTestDouble::current() {
    auto* d = dynamic_cast<TelemetryTestDouble*>(&Services::telemetry());
    if (!d) engine::Log::error("TelemetryTestDouble: the telemetry SDK in use is not the test double");
    return d;
}

std::vector<TelemetryBatch::LoadingEvent> TelemetryTestDouble::loadingEvents() const {
    std::vector<TelemetryBatch::LoadingEvent> out;
    // Delivered batches go first and the pending one last, which keeps the events oldest first.
    for (auto& b : batches_) out.insert(out.end(), b.loadingEvents.begin(), b.loadingEvents.end());
    auto p = pending();
    out.insert(out.end(), p.loadingEvents.begin(), p.loadingEvents.end());
    return out;
}

TelemetryResult TelemetryTestDouble::start(const FidelityParams& defaults) {
    // The scripted failure is cleared as it is returned, so it hits one start only. The base start
    // is not called that time, and the next call goes through to it.
    if (startFailure_) {
        auto r = *startFailure_;
        startFailure_.reset();
        return r;
    }
    return TelemetryRecorder::start(defaults);
}

bool TelemetryTestDouble::deliver(const TelemetryBatch& batch) {
    // Stored before the notification, so code that reacts to the upload already finds the batch in
    // batches(). A batch with sequence 3 is announced as "test-batch-3".
    batches_.push_back(batch);
    notifyUpload("test-batch-" + std::to_string(batch.sequence));
    return true;
}

}  // namespace sdk
