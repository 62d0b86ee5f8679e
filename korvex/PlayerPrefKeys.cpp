/*
 * Publishes the preference keys to scripts as read-only statics, through getters that return each
 * constant as a std::string, so the class stays the one place to change a key.
 */
#include "korvex/PlayerPrefKeys.h"

#include <string>

#include "engine/core/StaticRegistry.h"

namespace KorvexUtils {
namespace {
void registerStatics() {
    using R = engine::StaticRegistry;
    R::readOnly("PlayerPrefKeys.DATA_USERNAME", [] { return std::string(PlayerPrefKeys::DATA_USERNAME); });
    R::readOnly("PlayerPrefKeys.GUEST_USERNAME", [] { return std::string(PlayerPrefKeys::GUEST_USERNAME); });
    R::readOnly("PlayerPrefKeys.MATCH_TYPE", [] { return std::string(PlayerPrefKeys::MATCH_TYPE); });
}
}  // namespace
TONVIA_STATICS(PlayerPrefKeys, registerStatics);
}  // namespace KorvexUtils
