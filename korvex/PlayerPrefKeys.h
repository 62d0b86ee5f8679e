#pragma once

#include <string_view>

namespace KorvexUtils {

// The library's own preference keys; the game keeps its keys elsewhere.
class PlayerPrefKeys {
public:
    PlayerPrefKeys() = delete;

    static constexpr std::string_view DATA_USERNAME = "1";
    static constexpr std::string_view GUEST_USERNAME = "2";
    static constexpr std::string_view MATCH_TYPE = "3";
};

}  // namespace KorvexUtils
