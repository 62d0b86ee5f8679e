/*
 * Builds a complete set of platform services and hands it to the SDK's global registry in one
 * move. There is one builder for real desktop use and one for tests, and a single shutdown that
 * serves either.
 */
#include "app/lib/ServiceWiring.h"

#include <memory>

#include "sdk/core/Services.h"
#include "sdk/desktop/DesktopAds.h"
#include "sdk/desktop/DesktopAnalytics.h"
#include "sdk/desktop/DesktopConsent.h"
#include "sdk/desktop/DesktopReview.h"
#include "sdk/desktop/DesktopShare.h"
#include "sdk/desktop/DesktopTelemetry.h"
#include "sdk/share/UnavailableAndroidBridge.h"
#include "sdk/testing/AdsTestDouble.h"
#include "sdk/testing/AnalyticsTestDouble.h"
#include "sdk/testing/ConsentTestDouble.h"
#include "sdk/testing/ReviewTestDouble.h"
#include "sdk/testing/ShareTestDouble.h"
#include "sdk/testing/TelemetryTestDouble.h"

void ServiceWiring::installDesktop(const std::string& dataDir) {
    sdk::Services::Set s;
    s.ads = std::make_shared<sdk::DesktopAds>();
    // Consent, analytics and telemetry are given the data folder; the other services here are
    // built without one.
    s.consent = std::make_shared<sdk::DesktopConsent>(dataDir);
    s.analytics = std::make_shared<sdk::DesktopAnalytics>(dataDir);
    s.telemetry = std::make_shared<sdk::DesktopTelemetry>(dataDir);
    s.review = std::make_shared<sdk::DesktopReview>();
    s.share = std::make_shared<sdk::DesktopShare>();
    // Both sets use this same bridge, so code that asks for Android gets an object and not an
    // empty pointer.
    s.android = std::make_shared<sdk::UnavailableAndroidBridge>();
    sdk::Services::install(std::move(s));
}

void ServiceWiring::installTestDoubles() {
    sdk::Services::Set s;
    s.ads = std::make_shared<sdk::AdsTestDouble>();
    s.consent = std::make_shared<sdk::ConsentTestDouble>();
    s.analytics = std::make_shared<sdk::AnalyticsTestDouble>();
    s.telemetry = std::make_shared<sdk::TelemetryTestDouble>();
    s.review = std::make_shared<sdk::ReviewTestDouble>();
    s.share = std::make_shared<sdk::ShareTestDouble>();
    s.android = std::make_shared<sdk::UnavailableAndroidBridge>();
    sdk::Services::install(std::move(s));
}

// Goes through the registry, so the caller needn't know which set was installed.
void ServiceWiring::shutdown() { sdk::Services::shutdown(); }
