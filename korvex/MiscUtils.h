#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <ranges>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

namespace KorvexUtils {

// Running code later, small conversions and a smooth move. Every routine runs on the component
// passed as `behaviour`, in scaled time, and stops without running its action when that
// component's object is deactivated or destroyed. A null `behaviour` starts nothing.
class MiscUtils {
public:
    MiscUtils() = delete;

    static constexpr std::array<std::string_view, 26> uppercaseLetters = {
        "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
        "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};

    // Runs `code` once after `delay` seconds; a delay of 0 or less still waits one frame, so the
    // action never runs inside this call.
    static engine::RoutineHandle DoWithDelay(engine::Behaviour* behaviour, std::function<void()> code,
                                             float delay);
    // Tests `predicate` once a frame and runs `code` on the first true.
    static engine::RoutineHandle DoWhenDone(engine::Behaviour* behaviour, std::function<void()> code,
                                            std::function<bool()> predicate);
    // Runs `code` now, then every `delay` seconds (every frame for 0 or less) until stopped.
    static engine::RoutineHandle DoRepeating(engine::Behaviour* behaviour, std::function<void()> code,
                                             float delay);

    // Local: straight at `speed` units a second. World: a critically damped spring with `speed` as
    // its smoothing time. Either way only x decides when it ends (within 0.01 of the
    // destination), so a move that differs only in y or z never starts.
    static void MoveTo(engine::Behaviour* behaviour, engine::Transform* objTransform,
                       engine::Vector3 destination, float speed, bool isLocal);

    // Direct children in child order; none for a null parent.
    static std::vector<engine::Transform*> GetChildren(engine::Transform* parent);

    // One element per direct child: its object for T = SceneObject, its transform for T =
    // Transform, its first behaviour (or null) for T = Behaviour. Any other T gives no result at
    // all once there is a child; no children gives an empty array whatever T is.
    template <class T>
    static std::optional<std::vector<T*>> GetChildren(engine::Transform* parent) {
        std::vector<T*> out;
        if (!parent) return out;
        for (engine::Transform* child : parent->children()) {
            if constexpr (std::is_same_v<T, engine::SceneObject>) {
                out.push_back(&child->sceneObject());
            } else if constexpr (std::is_same_v<T, engine::Transform>) {
                out.push_back(child);
            } else if constexpr (std::is_same_v<T, engine::Behaviour>) {
                out.push_back(child->sceneObject().getComponent<engine::Behaviour>());
            } else {
                return std::nullopt;
            }
        }
        return out;
    }

    template <std::ranges::input_range R>
    static std::vector<std::ranges::range_value_t<R>> ArrayToList(const R& array) {
        return {std::ranges::begin(array), std::ranges::end(array)};
    }

    // Points on a circle in the x-y plane, starting on the +x side and going counter-clockwise.
    static std::vector<engine::Vector3> GetPositionsInCircle(std::int32_t numOfPoints,
                                                             engine::Vector3 centerPoint, float radius);

    // A 0..1 level to decibels: 1 gives `maxVolume`, 0.0001 and below give -80.
    static float ValueToVolume(float value, float maxVolume);

    // Letter position: 'a' and 'A' give 1, 'Z' 26; anything else wraps modulo 256.
    static std::uint8_t CharToByte(char character);
    // The first character's value; 0 for a null or empty string.
    static std::uint8_t CharToByte(std::string_view character);
    static std::uint8_t CharToByte(const char* character);
    // The character with code `index` + 64 ('A' for 1), or code 0 for 0. Codes past 255 are
    // reachable, hence a code point rather than a byte.
    static char32_t ByteToChar(std::uint8_t index);
};

}  // namespace KorvexUtils
