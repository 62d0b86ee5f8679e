/*
 * Stands in for the analytics SDK by keeping logged events in memory, where the registry entries
 * can read them as text or empty the list. A dependency check queues its callback, and finishCheck
 * passes the queue to AnswerThread one callback at a time, each with the status set at that
 * moment. Without a hold, the check flushes the queue itself before returning.
 */
#include "sdk/testing/AnalyticsTestDouble.h"

#include "engine/core/StaticRegistry.h"
#include "engine/log/Log.h"
#include "sdk/core/Services.h"
#include "sdk/testing/AnswerThread.h"

namespace sdk {

namespace {

void registerStatics() {
    using engine::StaticRegistry;
    // "name|parameter|value", oldest first.
    StaticRegistry::readOnly("AnalyticsTestDouble.events", [] {
        std::vector<std::string> out;
        if (auto* d = AnalyticsTestDouble::current())
            for (auto& e : d->events()) out.push_back(e.name + "|" + e.parameter + "|" + e.value);
        return out;
    });
    StaticRegistry::op(
        "AnalyticsTestDouble.clear", +[] {
            if (auto* d = AnalyticsTestDouble::current()) d->clear();
        });
}

}  // namespace
TONVIA_STATICS(AnalyticsTestDouble, registerStatics);

AnalyticsTestDouble* AnalyticsTestDouble::current() {
    auto* d = dynamic_cast<AnalyticsTestDouble*>(&Services::analytics());
    if (!d) engine::Log::error("AnalyticsTestDouble: the analytics SDK in use is not the test double");
    return d;
}

void AnalyticsTestDouble::checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    if (!done) return;
    held_.push_back(std::move(done));
    if (!hold_) finishCheck();
}

void AnalyticsTestDouble::finishCheck() {
    // The queue is taken out before any callback runs, so a callback that asks for another check
    // appends to held_ and not to the vector being walked.
    auto held = std::move(held_);
    held_.clear();
    for (auto& done : held) {
        // Capturing by reference works because run returns only after the callback has finished.
        AnswerThread::run([&] { done(status_); });
    }
}

void AnalyticsTestDouble::logEvent(const std::string& name, const std::string& parameter,
                                   const std::string& value) {
    events_.push_back({name, parameter, value});
}

}  // namespace sdk
