/*
 * Converts ad formats to and from their lowercase names; matching is exact, so "Rewarded" gives
 * nullopt.
 */
#include "sdk/ads/AdTypes.h"

namespace sdk {

std::optional<AdFormat> adFormatFromName(const std::string& name) {
    if (name == "interstitial") return AdFormat::Interstitial;
    if (name == "rewarded") return AdFormat::Rewarded;
    return std::nullopt;
}

// A further format would need its own branch, or it would be named "rewarded".
const char* adFormatName(AdFormat f) { return f == AdFormat::Interstitial ? "interstitial" : "rewarded"; }

}  // namespace sdk
