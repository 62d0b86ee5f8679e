#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>

#include "sdk/consent/ConsentSdk.h"
#include "sdk/core/WorkerThread.h"

namespace sdk {

// Consent as a player in a region that asks for it: until an answer is kept, the update says a
// form is required and the form shows in the window; privacy options are then required, so the
// menu offers them. The answer is kept in consent.json of the data folder.
class DesktopConsent : public ConsentSdk, public std::enable_shared_from_this<DesktopConsent> {
public:
    static constexpr const char* kFile = "consent.json";
    static constexpr const char* kTemplate = "sdk/ConsentForm";

    // Empty folder: answers live in memory only.
    // Offline (screenshots): the update fails as with no network, so no form ever shows.
    explicit DesktopConsent(std::filesystem::path dataDir, bool offline = false);

    void requestConsentInfoUpdate(const ConsentRequestParameters& params, Done done) override;
    void loadAndShowConsentFormIfRequired(Done dismissed) override;
    void showPrivacyOptionsForm(Done dismissed) override;
    void reset() override;
    PrivacyOptionsRequirementStatus privacyOptionsRequirementStatus() const override {
        return status_.load();
    }

    // The kept answer; none until the player chose.
    std::optional<bool> answer() const { return answer_; }

private:
    bool offline_ = false;
    void readAnswer();
    void writeAnswer(bool granted);
    void showForm(Done dismissed);
    void answerOnWorker(Done done, std::optional<ConsentError> e);

    std::filesystem::path file_;
    std::optional<bool> answer_;
    bool formOpen_ = false;
    std::atomic<PrivacyOptionsRequirementStatus> status_{PrivacyOptionsRequirementStatus::Unknown};
    WorkerThread worker_;
};

}  // namespace sdk
