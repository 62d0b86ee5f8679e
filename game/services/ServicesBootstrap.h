#pragma once

// Makes the persistent service objects (ads with analytics and review, telemetry) from their
// templates when none is alive yet, so a level scene opened on its own has them as well as a
// game started from the boot scene. Main thread; does nothing once they exist.
class ServicesBootstrap {
public:
    static constexpr const char* kAdsTemplate = "services/AdsManager";
    static constexpr const char* kTelemetryTemplate = "services/Telemetry";

    static void ensure();
};
