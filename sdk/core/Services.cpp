/*
 * Holds one process-wide set of services and hands them out through static accessors. A slot left
 * empty is filled with its fallback on first access, and that instance then stays until install or
 * shutdown replaces the set. References returned earlier are valid only while something still owns
 * the service.
 */
#include "sdk/core/Services.h"

#include <utility>

#include "sdk/ads/AdsSdk.h"
#include "sdk/analytics/AnalyticsSdk.h"
#include "sdk/consent/ConsentSdk.h"
#include "sdk/review/ReviewManager.h"
#include "sdk/share/AndroidBridge.h"
#include "sdk/share/ShareSheet.h"
#include "sdk/share/UnavailableAndroidBridge.h"
#include "sdk/telemetry/TelemetryTuner.h"
#include "sdk/testing/AdsTestDouble.h"
#include "sdk/testing/AnalyticsTestDouble.h"
#include "sdk/testing/ConsentTestDouble.h"
#include "sdk/testing/ReviewTestDouble.h"
#include "sdk/testing/ShareTestDouble.h"
#include "sdk/testing/TelemetryTestDouble.h"

namespace sdk {

namespace {
Services::Set& current() {
    static Services::Set s;
    return s;
}
// T is the interface and D the fallback, built only when asked for. Storing it in the slot makes
// later calls return the same object, so its state carries over between calls.
template <class T, class D>
T& orDouble(std::shared_ptr<T>& slot) {
    if (!slot) slot = std::make_shared<D>();
    return *slot;
}
}  // namespace

void Services::install(Set set) { current() = std::move(set); }

void Services::shutdown() {
    Set& s = current();
    // The flush must come before the reset below releases the tuner. Testing the slot directly
    // avoids creating a fallback just to flush it.
    if (s.telemetry) s.telemetry->flush();
    // Dropping them joins their worker threads.
    s = Set{};
}

AdsSdk& Services::ads() { return orDouble<AdsSdk, AdsTestDouble>(current().ads); }
ConsentSdk& Services::consent() { return orDouble<ConsentSdk, ConsentTestDouble>(current().consent); }
AnalyticsSdk& Services::analytics() {
    return orDouble<AnalyticsSdk, AnalyticsTestDouble>(current().analytics);
}
TelemetryTuner& Services::telemetry() {
    return orDouble<TelemetryTuner, TelemetryTestDouble>(current().telemetry);
}
// Returns shared ownership, so a caller can keep the manager alive past shutdown.
std::shared_ptr<ReviewManager> Services::review() {
    orDouble<ReviewManager, ReviewTestDouble>(current().review);
    return current().review;
}
ShareSheet& Services::share() { return orDouble<ShareSheet, ShareTestDouble>(current().share); }
AndroidBridge& Services::android() {
    return orDouble<AndroidBridge, UnavailableAndroidBridge>(current().android);
}

}  // namespace sdk
