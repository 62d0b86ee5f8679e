#pragma once

#include <memory>

namespace sdk {

class AdsSdk;
class ConsentSdk;
class AnalyticsSdk;
class TelemetryTuner;
class ReviewManager;
class ShareSheet;
class AndroidBridge;

// The platform services the game calls, chosen once by the program that runs it: the desktop
// stand-ins for the game, the scriptable test doubles for tonvia-sim and tests. Anything not
// installed is a null service that says so once in the log (NullServices).
class Services {
public:
    struct Set {
        std::shared_ptr<AdsSdk> ads;
        std::shared_ptr<ConsentSdk> consent;
        std::shared_ptr<AnalyticsSdk> analytics;
        std::shared_ptr<TelemetryTuner> telemetry;
        std::shared_ptr<ReviewManager> review;
        std::shared_ptr<ShareSheet> share;
        std::shared_ptr<AndroidBridge> android;
    };

    // Main thread, before the first scene.
    static void install(Set set);
    // Flushes what must outlast the process (telemetry) and stops the SDKs' threads; the
    // services are null ones afterwards.
    static void shutdown();

    static AdsSdk& ads();
    static ConsentSdk& consent();
    static AnalyticsSdk& analytics();
    static TelemetryTuner& telemetry();
    static std::shared_ptr<ReviewManager> review();
    static ShareSheet& share();
    static AndroidBridge& android();
};

}  // namespace sdk
