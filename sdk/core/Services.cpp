/*
 * Holds the installed set of services and hands them out by reference. A slot that is empty is
 * filled with its null object at first use and keeps it, so later calls reach the same object.
 */
#include "sdk/core/Services.h"

#include <utility>

#include "sdk/ads/AdsSdk.h"
#include "sdk/analytics/AnalyticsSdk.h"
#include "sdk/consent/ConsentSdk.h"
#include "sdk/core/NullServices.h"
#include "sdk/review/ReviewManager.h"
#include "sdk/share/AndroidBridge.h"
#include "sdk/share/ShareSheet.h"
#include "sdk/share/UnavailableAndroidBridge.h"
#include "sdk/telemetry/TelemetryTuner.h"

namespace sdk {

namespace {
Services::Set& current() {
    // Built at first use, so the order in which other files' statics are set up does not matter.
    static Services::Set s;
    return s;
}
// The slot is taken by reference so that the new object stays in the set. The returned reference
// lasts until install or shutdown replaces that set.
template <class T>
T& orNull(std::shared_ptr<T>& slot, std::shared_ptr<T> (*null)()) {
    if (!slot) slot = null();
    return *slot;
}
}  // namespace

void Services::install(Set set) { current() = std::move(set); }

void Services::shutdown() {
    Set& s = current();
    // Flushed while the services still exist; an empty slot is skipped, not filled just to be
    // flushed.
    if (s.telemetry) s.telemetry->flush();
    // Dropping them joins their worker threads.
    s = Set{};
}

AdsSdk& Services::ads() { return orNull(current().ads, &NullServices::ads); }
ConsentSdk& Services::consent() { return orNull(current().consent, &NullServices::consent); }
AnalyticsSdk& Services::analytics() { return orNull(current().analytics, &NullServices::analytics); }
TelemetryTuner& Services::telemetry() { return orNull(current().telemetry, &NullServices::telemetry); }
// Returns a share in the ownership, so a caller may hold the manager past a shutdown.
std::shared_ptr<ReviewManager> Services::review() {
    orNull(current().review, &NullServices::review);
    return current().review;
}
ShareSheet& Services::share() { return orNull(current().share, &NullServices::share); }
AndroidBridge& Services::android() {
    if (!current().android) current().android = std::make_shared<UnavailableAndroidBridge>();
    return *current().android;
}

}  // namespace sdk
