#pragma once

#include <memory>

#include "sdk/core/Services.h"

namespace sdk {

// What a program gets for a service it did not install: it does nothing, answers "not
// available" where an answer is due, and says so once in the log, so a missing service is seen
// and never silently replaced by a scripted one.
struct NullServices {
    static std::shared_ptr<AdsSdk> ads();
    static std::shared_ptr<ConsentSdk> consent();
    static std::shared_ptr<AnalyticsSdk> analytics();
    static std::shared_ptr<TelemetryTuner> telemetry();
    static std::shared_ptr<ReviewManager> review();
    static std::shared_ptr<ShareSheet> share();
};

}  // namespace sdk
