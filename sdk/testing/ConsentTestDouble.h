#pragma once

#include <atomic>
#include <optional>

#include "sdk/consent/ConsentSdk.h"

namespace sdk {

// Consent as a script says: required (a form, then privacy options required) or not, and
// errors on the next update or form. Every answer comes from a thread of its own, at once.
class ConsentTestDouble : public ConsentSdk {
public:
    static ConsentTestDouble* current();

    void setRequired(bool required) { required_ = required; }
    void failNextUpdate(ConsentError e) { updateError_ = std::move(e); }
    void failNextForm(ConsentError e) { formError_ = std::move(e); }

    int updates() const { return updates_; }
    int formsShown() const { return forms_; }
    int privacyFormsShown() const { return privacyForms_; }
    int resets() const { return resets_; }
    bool lastUnderAge() const { return lastUnderAge_; }
    bool lastHadDebugGeography() const { return lastDebug_; }

    void requestConsentInfoUpdate(const ConsentRequestParameters& params, Done done) override;
    void loadAndShowConsentFormIfRequired(Done dismissed) override;
    void showPrivacyOptionsForm(Done dismissed) override;
    void reset() override;
    PrivacyOptionsRequirementStatus privacyOptionsRequirementStatus() const override {
        return status_.load();
    }

private:
    bool required_ = false;
    bool answered_ = false;
    std::optional<ConsentError> updateError_;
    std::optional<ConsentError> formError_;
    std::atomic<PrivacyOptionsRequirementStatus> status_{PrivacyOptionsRequirementStatus::Unknown};
    int updates_ = 0;
    int forms_ = 0;
    int privacyForms_ = 0;
    int resets_ = 0;
    bool lastUnderAge_ = false;
    bool lastDebug_ = false;
};

}  // namespace sdk
