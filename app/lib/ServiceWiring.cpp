/*
 * Builds the set of desktop services and installs it in one go; shutdown() is its counterpart at
 * exit.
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

void ServiceWiring::installDesktop(const std::string& dataDir, Network network) {
    // Ads and consent are told about being offline. Analytics and telemetry are not; they get the
    // data folder alone.
    const bool offline = network == Network::Offline;
    sdk::Services::Set s;
    s.ads = std::make_shared<sdk::DesktopAds>(offline);
    s.consent = std::make_shared<sdk::DesktopConsent>(dataDir, offline);
    s.analytics = std::make_shared<sdk::DesktopAnalytics>(dataDir);
    s.telemetry = std::make_shared<sdk::DesktopTelemetry>(dataDir);
    s.review = std::make_shared<sdk::DesktopReview>();
    s.share = std::make_shared<sdk::DesktopShare>();
    s.android = std::make_shared<sdk::UnavailableAndroidBridge>();
    // The set is filled completely before it is handed over, so no half-built set is ever
    // installed.
    sdk::Services::install(std::move(s));
}

void ServiceWiring::shutdown() { sdk::Services::shutdown(); }
