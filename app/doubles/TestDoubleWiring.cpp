/*
 * Builds one complete set of services out of test doubles and installs it in a single call. The
 * doubles' types are registered first. The Android bridge alone is not a scriptable double: it
 * gets the implementation that stands for an unavailable bridge.
 */
#include "app/doubles/TestDoubleWiring.h"

#include <memory>

#include "sdk/core/Services.h"
#include "sdk/share/UnavailableAndroidBridge.h"
#include "sdk/testing/AdsTestDouble.h"
#include "sdk/testing/AnalyticsTestDouble.h"
#include "sdk/testing/ConsentTestDouble.h"
#include "sdk/testing/ReviewTestDouble.h"
#include "sdk/testing/ShareTestDouble.h"
#include "sdk/testing/TelemetryTestDouble.h"
#include "sdk/testing/TestDoubleTypes.h"

void TestDoubleWiring::install() {
    sdk::registerTestDoubleTypes();
    sdk::Services::Set s;
    s.ads = std::make_shared<sdk::AdsTestDouble>();
    s.consent = std::make_shared<sdk::ConsentTestDouble>();
    s.analytics = std::make_shared<sdk::AnalyticsTestDouble>();
    s.telemetry = std::make_shared<sdk::TelemetryTestDouble>();
    s.review = std::make_shared<sdk::ReviewTestDouble>();
    s.share = std::make_shared<sdk::ShareTestDouble>();
    s.android = std::make_shared<sdk::UnavailableAndroidBridge>();
    // The set is handed over whole, so s must not be used after the move.
    sdk::Services::install(std::move(s));
}
