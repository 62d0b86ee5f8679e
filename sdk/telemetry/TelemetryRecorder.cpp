/*
 * Collects frame times and loading durations in memory and hands them on in numbered batches.
 * After start, a frame hook feeds the histogram of the current annotation, while loading records
 * move from the open maps to the done lists as they are stopped. flush copies what is finished,
 * resets the recording and passes the copy to the subclass's deliver. Stopping a loading group
 * flushes by itself.
 */
#include "sdk/telemetry/TelemetryRecorder.h"

#include <algorithm>
#include <chrono>

#include "sdk/core/FrameTicker.h"

namespace sdk {

// A steady clock, so a change of the system time cannot distort a duration.
std::uint64_t TelemetryRecorder::nowNs() const {
    return std::uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count());
}

TelemetryRecorder::~TelemetryRecorder() {
    // The hook captures this and must go with the object. Nothing is flushed here: the subclass
    // part is already destroyed, so its deliver can no longer be reached.
    if (tickId_) FrameTicker::remove(tickId_);
}

TelemetryResult TelemetryRecorder::start(const FidelityParams& defaults) {
    if (started_) return TelemetryResult::AlreadyInitialized;
    started_ = true;
    fidelity_ = defaults;
    // Picks up an annotation set before start, which setCurrentAnnotation stores even though it
    // answers NotInitialized.
    currentHistogram_ = &histogramFor(current_);
    // Frame times are the SDK's own record: it hooks the frame, the game does nothing.
    tickId_ = FrameTicker::add([this](double dt) { recordFrame(dt); });
    FrameTicker::ensure();
    return TelemetryResult::Ok;
}

void TelemetryRecorder::setUploadCallback(std::function<void(const std::string&)> callback) {
    uploadCallback_ = std::move(callback);
}

void TelemetryRecorder::notifyUpload(const std::string& requestName) {
    if (uploadCallback_) uploadCallback_(requestName);
}

// The returned reference stays valid because std::map does not move its entries when others are
// added, and none is erased here; currentHistogram_ relies on that. The fidelity is taken when the
// entry is created and stays with it.
TelemetryBatch::FrameHistogram& TelemetryRecorder::histogramFor(const Annotation& a) {
    auto [it, fresh] = histograms_.try_emplace(Key{a});
    if (fresh) {
        it->second.annotation = a;
        it->second.fidelity = fidelity_;
        it->second.counts.assign(TelemetryBatch::kBuckets + 1, 0);
    }
    return it->second;
}

TelemetryResult TelemetryRecorder::setCurrentAnnotation(const Annotation& annotation) {
    current_ = annotation;
    if (!started_) return TelemetryResult::NotInitialized;
    currentHistogram_ = &histogramFor(current_);
    return TelemetryResult::Ok;
}

void TelemetryRecorder::recordFrame(double seconds) {
    if (!currentHistogram_) return;
    const double ms = seconds * 1000.0;
    // One bucket per millisecond: 16.7 ms counts in bucket 16, while 250 ms is held to bucket 100,
    // the last one.
    int bucket = ms < 0 ? 0 : int(ms / TelemetryBatch::kBucketMs);
    bucket = std::min(bucket, TelemetryBatch::kBuckets);
    ++currentHistogram_->counts[std::size_t(bucket)];
    ++currentHistogram_->frames;
}

TelemetryResult TelemetryRecorder::startLoadingGroup(const LoadingTimeMetadata& metadata,
                                                     const Annotation* annotation, LoadingHandle& handle) {
    if (!started_) return TelemetryResult::NotInitialized;
    handle = nextHandle_++;
    OpenGroup g;
    g.record.id = handle;
    g.record.metadata = metadata;
    g.record.hasAnnotation = annotation != nullptr;
    if (annotation) g.record.annotation = *annotation;
    g.startNs = nowNs();
    openGroups_[handle] = g;
    // Events started from now on carry this group's id. Groups and events share one handle counter
    // that begins at 1, so 0 can mean no group.
    openGroupId_ = handle;
    return TelemetryResult::Ok;
}

TelemetryResult TelemetryRecorder::stopLoadingGroup(LoadingHandle handle) {
    auto it = openGroups_.find(handle);
    if (it == openGroups_.end()) return TelemetryResult::InvalidHandle;
    it->second.record.durationNs = nowNs() - it->second.startNs;
    doneGroups_.push_back(it->second.record);
    openGroups_.erase(it);
    // With groups 1 and 2 opened in that order, stopping 1 leaves 2 as the group for new events.
    if (openGroupId_ == handle) openGroupId_ = 0;
    // A closed group is the end of a scene load: its records go out now.
    flush();
    return TelemetryResult::Ok;
}

TelemetryResult TelemetryRecorder::startRecordingLoadingTime(const LoadingTimeMetadata& metadata,
                                                             const Annotation& annotation,
                                                             LoadingHandle& handle) {
    if (!started_) return TelemetryResult::NotInitialized;
    handle = nextHandle_++;
    OpenEvent e;
    e.record.annotation = annotation;
    e.record.metadata = metadata;
    e.record.groupId = openGroupId_;
    e.startNs = nowNs();
    openEvents_[handle] = e;
    return TelemetryResult::Ok;
}

TelemetryResult TelemetryRecorder::stopRecordingLoadingTime(LoadingHandle handle) {
    auto it = openEvents_.find(handle);
    if (it == openEvents_.end()) return TelemetryResult::InvalidHandle;
    it->second.record.durationNs = nowNs() - it->second.startNs;
    doneEvents_.push_back(it->second.record);
    openEvents_.erase(it);
    return TelemetryResult::Ok;
}

TelemetryBatch TelemetryRecorder::pending() const {
    TelemetryBatch b;
    b.sessionId = sessionId_;
    b.sequence = sequence_;
    for (auto& [k, h] : histograms_)
        if (h.frames > 0) b.frameTimes.push_back(h);
    b.loadingEvents = doneEvents_;
    b.loadingGroups = doneGroups_;
    return b;
}

void TelemetryRecorder::flush() {
    if (!started_) return;
    TelemetryBatch b = pending();
    // An empty batch uses up no sequence number.
    if (b.empty()) return;
    b.writtenUnixMs = std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count());
    // Recorded data goes out once whether or not it could be kept.
    for (auto& [k, h] : histograms_) {
        // Counts are zeroed in place and the entries kept, since currentHistogram_ points into the
        // map.
        std::fill(h.counts.begin(), h.counts.end(), 0);
        h.frames = 0;
    }
    doneEvents_.clear();
    doneGroups_.clear();
    ++sequence_;
    // Comes last, so an upload callback that calls flush again does not send the same records
    // twice.
    deliver(b);
}

}  // namespace sdk
