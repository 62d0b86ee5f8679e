#pragma once

#include <array>
#include <string_view>

// Marker codes: a trigger volume whose object name equals one of these is a level marker.
// Scenes on players' devices carry these names; never change one.
class CubeTriggers {
public:
    CubeTriggers() = delete;

    static constexpr std::string_view CAM_MOVEMENT_TRIGGER = "CM00";
    static constexpr std::string_view CAM_START_TRIGGER = "CS00";
    static constexpr std::string_view MUSIC_START_TRIGGER = "MS00";
    static constexpr std::string_view TWEEN_ANIM_TRIGGER = "ANM00";
    static constexpr std::string_view FOG_TRIGGER = "FOG00";
    static constexpr std::string_view ACTIVATER_TRIGGER = "ACT00";
    static constexpr std::string_view JUMP_TRIGGER = "JMP00";
    static constexpr std::string_view TURN_TRIGGER = "TRN00";
    static constexpr std::string_view LINE_HIDE_TRIGGER = "LNH00";
    static constexpr std::string_view TELEPORT_TRIGGER = "TLP00";
    static constexpr std::string_view FINISH_LINE_TRIGGER = "FLN00";

    // The order the player line tries them in; the first equal code wins.
    static constexpr std::array<std::string_view, 11> dispatchOrder = {
        CAM_MOVEMENT_TRIGGER, CAM_START_TRIGGER, MUSIC_START_TRIGGER, TWEEN_ANIM_TRIGGER,
        FOG_TRIGGER,          ACTIVATER_TRIGGER, JUMP_TRIGGER,        TURN_TRIGGER,
        LINE_HIDE_TRIGGER,    TELEPORT_TRIGGER,  FINISH_LINE_TRIGGER};

    // Whole-name, case-sensitive: "cm00" or "CM00 " is not a marker.
    static bool isMarker(std::string_view objectName);
};
