#pragma once

#include <functional>
#include <optional>
#include <string>

namespace sdk {

struct ConsentError {
    int code = 0;
    std::string message;
};

enum class DebugGeography { Disabled, EEA, NotEEA };

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    // Unset: the user's real geography.
    std::optional<DebugGeography> debugGeography;
};

enum class PrivacyOptionsRequirementStatus { Unknown, Required, NotRequired };

// The consent SDK. Calls come from the main thread; answers may come on another thread.
class ConsentSdk {
public:
    using Done = std::function<void(std::optional<ConsentError> error)>;

    virtual ~ConsentSdk() = default;
    virtual void requestConsentInfoUpdate(const ConsentRequestParameters& params, Done done) = 0;
    // Shows the form only when the last update said one is required; `dismissed` either way.
    virtual void loadAndShowConsentFormIfRequired(Done dismissed) = 0;
    virtual void showPrivacyOptionsForm(Done dismissed) = 0;
    virtual void reset() = 0;
    // Safe from any thread.
    virtual PrivacyOptionsRequirementStatus privacyOptionsRequirementStatus() const = 0;
};

}  // namespace sdk
