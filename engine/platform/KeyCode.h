#pragma once

#include <optional>
#include <string_view>

namespace engine {

// Physical keys the game and its tools ask about. Names match what scripts and scenes write
// ("UpArrow", "Space", "LeftControl").
// clang-format off
enum class KeyCode {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    Space, Return, Escape, Backspace, Tab, Delete,
    LeftControl, RightControl, LeftAlt, RightAlt, LeftShift, RightShift,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};
// clang-format on

// "UpArrow" for KeyCode::UpArrow; "None" for anything out of range.
std::string_view keyCodeName(KeyCode key);
// Exact, case-sensitive names as keyCodeName gives them; nullopt for anything else.
std::optional<KeyCode> keyCodeFromName(std::string_view name);

}  // namespace engine
