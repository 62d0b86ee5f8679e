/*
 * Plays the consent SDK from scripted state: whether consent is required, and one-shot errors for
 * the next update or form. Each request changes the counters and state first and then passes the
 * result to answer, which runs the callback on AnswerThread and waits for it. A callback that
 * reads the status or a counter therefore sees the values its own request left. The registry
 * entries script the double and read its counters.
 */
#include "sdk/testing/ConsentTestDouble.h"

#include "engine/core/StaticRegistry.h"
#include "engine/log/Log.h"
#include "sdk/core/Services.h"
#include "sdk/testing/AnswerThread.h"

namespace sdk {

namespace {

void answer(const ConsentSdk::Done& done, std::optional<ConsentError> e) {
    if (!done) return;
    AnswerThread::run([&] { done(e); });
}

void registerStatics() {
    using engine::StaticRegistry;
    StaticRegistry::op(
        "ConsentTestDouble.setRequired", +[](bool required) {
            if (auto* d = ConsentTestDouble::current()) d->setRequired(required);
        });
    StaticRegistry::op(
        "ConsentTestDouble.failNextUpdate", +[](int code, std::string msg) {
            if (auto* d = ConsentTestDouble::current()) d->failNextUpdate({code, msg});
        });
    StaticRegistry::op(
        "ConsentTestDouble.failNextForm", +[](int code, std::string msg) {
            if (auto* d = ConsentTestDouble::current()) d->failNextForm({code, msg});
        });
    StaticRegistry::readOnly("ConsentTestDouble.updates", [] {
        auto* d = ConsentTestDouble::current();
        // -1 means that no consent double is in use, which a plain 0 would hide.
        return d ? d->updates() : -1;
    });
    StaticRegistry::readOnly("ConsentTestDouble.formsShown", [] {
        auto* d = ConsentTestDouble::current();
        return d ? d->formsShown() : -1;
    });
    StaticRegistry::readOnly("ConsentTestDouble.privacyFormsShown", [] {
        auto* d = ConsentTestDouble::current();
        return d ? d->privacyFormsShown() : -1;
    });
    StaticRegistry::readOnly("ConsentTestDouble.resets", [] {
        auto* d = ConsentTestDouble::current();
        return d ? d->resets() : -1;
    });
}

}  // namespace
TONVIA_STATICS(ConsentTestDouble, registerStatics);

ConsentTestDouble* ConsentTestDouble::current() {
    auto* d = dynamic_cast<ConsentTestDouble*>(&Services::consent());
    if (!d) engine::Log::error("ConsentTestDouble: the consent SDK in use is not the test double");
    return d;
}

void ConsentTestDouble::requestConsentInfoUpdate(const ConsentRequestParameters& params, Done done) {
    ++updates_;
    lastUnderAge_ = params.tagForUnderAgeOfConsent;
    lastDebug_ = params.debugGeography.has_value();
    // Taking the error out makes it fail one update only. A failed update leaves status_ as it
    // was, so an earlier Required or NotRequired survives it.
    std::optional<ConsentError> e = std::exchange(updateError_, std::nullopt);
    if (!e)
        status_ = required_ ? PrivacyOptionsRequirementStatus::Required
                            : PrivacyOptionsRequirementStatus::NotRequired;
    answer(done, e);
}

void ConsentTestDouble::loadAndShowConsentFormIfRequired(Done dismissed) {
    std::optional<ConsentError> e;
    // When no form is due, the callback gets no error and a scripted form error stays stored for
    // the next form that shows.
    if (required_ && !answered_) {
        ++forms_;
        e = std::exchange(formError_, std::nullopt);
        // A form that failed does not count as answered, so the next call shows it again.
        if (!e) answered_ = true;
    }
    answer(dismissed, e);
}

void ConsentTestDouble::showPrivacyOptionsForm(Done dismissed) {
    ++privacyForms_;
    // Shares formError_ with the consent form, so whichever form shows first uses the error up.
    answer(dismissed, std::exchange(formError_, std::nullopt));
}

void ConsentTestDouble::reset() {
    ++resets_;
    // Only the answer and the status are forgotten. required_, the scripted errors and the
    // counters stay, so the next required form shows again.
    answered_ = false;
    status_ = PrivacyOptionsRequirementStatus::Unknown;
}

}  // namespace sdk
