#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "sdk/telemetry/TelemetryBatch.h"
#include "sdk/telemetry/TelemetryTuner.h"

namespace sdk {

// The tuner's recording, shared by the desktop tuner and its test double: histograms of frame
// times per annotation, open and finished loading records, batches on flush. What a batch
// becomes is the subclass's business.
class TelemetryRecorder : public TelemetryTuner {
public:
    TelemetryRecorder() = default;
    ~TelemetryRecorder() override;
    TelemetryRecorder(const TelemetryRecorder&) = delete;
    TelemetryRecorder& operator=(const TelemetryRecorder&) = delete;

    TelemetryResult start(const FidelityParams& defaults) override;
    void setUploadCallback(std::function<void(const std::string&)> callback) override;
    TelemetryResult setCurrentAnnotation(const Annotation& annotation) override;
    TelemetryResult startLoadingGroup(const LoadingTimeMetadata& metadata, const Annotation* annotation,
                                      LoadingHandle& handle) override;
    TelemetryResult stopLoadingGroup(LoadingHandle handle) override;
    TelemetryResult startRecordingLoadingTime(const LoadingTimeMetadata& metadata,
                                              const Annotation& annotation, LoadingHandle& handle) override;
    TelemetryResult stopRecordingLoadingTime(LoadingHandle handle) override;
    void recordFrame(double seconds) override;
    void flush() override;

    bool started() const { return started_; }
    const Annotation& currentAnnotation() const { return current_; }
    std::size_t openLoadingRecords() const { return openEvents_.size() + openGroups_.size(); }
    // Everything recorded since the last flush, as the next batch would hold it.
    TelemetryBatch pending() const;

protected:
    // Monotonic nanoseconds; tests may move it.
    virtual std::uint64_t nowNs() const;
    // A finished batch; false when it could not be kept (nothing is retried).
    virtual bool deliver(const TelemetryBatch& batch) = 0;
    void notifyUpload(const std::string& requestName);
    // Tells batches of this process apart.
    std::string sessionId_;
    std::uint32_t sequence_ = 0;

private:
    struct Key {
        Annotation a;
        bool operator<(const Key& o) const {
            auto t = [](const Annotation& x) {
                return std::tuple(int(x.scene), int(x.game_difficulty), int(x.graphic_level));
            };
            return t(a) < t(o.a);
        }
    };
    struct OpenEvent {
        TelemetryBatch::LoadingEvent record;
        std::uint64_t startNs = 0;
    };
    struct OpenGroup {
        TelemetryBatch::LoadingGroup record;
        std::uint64_t startNs = 0;
    };
    TelemetryBatch::FrameHistogram& histogramFor(const Annotation& a);

    bool started_ = false;
    FidelityParams fidelity_;
    Annotation current_;
    std::map<Key, TelemetryBatch::FrameHistogram> histograms_;
    TelemetryBatch::FrameHistogram* currentHistogram_ = nullptr;
    std::map<LoadingHandle, OpenEvent> openEvents_;
    std::map<LoadingHandle, OpenGroup> openGroups_;
    std::vector<TelemetryBatch::LoadingEvent> doneEvents_;
    std::vector<TelemetryBatch::LoadingGroup> doneGroups_;
    LoadingHandle nextHandle_ = 1;
    LoadingHandle openGroupId_ = 0;
    std::function<void(const std::string&)> uploadCallback_;
    int tickId_ = 0;
};

}  // namespace sdk
