#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "sdk/telemetry/TelemetrySchema.h"

namespace sdk {

enum class TelemetryResult : std::int32_t {
    Ok = 0,
    Error = 1,
    NotInitialized = 2,
    InvalidHandle = 3,
    AlreadyInitialized = 4
};
const char* telemetryResultName(TelemetryResult r);

// The performance-telemetry SDK's tuner, typed by the game's Annotation and FidelityParams. It
// records frame times by itself once started; loading times when asked. Main thread.
class TelemetryTuner {
public:
    using LoadingHandle = std::uint64_t;

    virtual ~TelemetryTuner() = default;

    virtual TelemetryResult start(const FidelityParams& defaults) = 0;
    // Called with the name of each upload request.
    virtual void setUploadCallback(std::function<void(const std::string& requestName)> callback) = 0;
    virtual TelemetryResult setCurrentAnnotation(const Annotation& annotation) = 0;
    // A group without an annotation when `annotation` is null.
    virtual TelemetryResult startLoadingGroup(const LoadingTimeMetadata& metadata,
                                              const Annotation* annotation, LoadingHandle& handle) = 0;
    virtual TelemetryResult stopLoadingGroup(LoadingHandle handle) = 0;
    virtual TelemetryResult startRecordingLoadingTime(const LoadingTimeMetadata& metadata,
                                                      const Annotation& annotation,
                                                      LoadingHandle& handle) = 0;
    virtual TelemetryResult stopRecordingLoadingTime(LoadingHandle handle) = 0;

    // One frame of `seconds` under the current annotation (the SDK's own frame hook calls it).
    virtual void recordFrame(double seconds) = 0;
    // Hands what was recorded to upload now (also done after each loading group and at exit).
    virtual void flush() = 0;
};

}  // namespace sdk
