#pragma once

#include <optional>
#include <string>

namespace sdk {

enum class AdFormat { Interstitial, Rewarded };

// An SDK error: a code and a message, as ad networks report them.
struct AdError {
    int code = 0;
    std::string message;
};

struct AdReward {
    std::string type;
    double amount = 0;
};

// Targeting and extras; the game always sends an empty one.
struct AdRequest {};

// "interstitial" / "rewarded"; nullopt for anything else.
std::optional<AdFormat> adFormatFromName(const std::string& name);
const char* adFormatName(AdFormat f);

}  // namespace sdk
