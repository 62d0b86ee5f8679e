/*
 * Tells level markers from other trigger volumes by looking a name up in the same table that sets
 * the player line's dispatch order, so a code missing from that table is not a marker. It also
 * publishes every code by name as a read-only static.
 */
#include "game/level/CubeTriggers.h"

#include <algorithm>
#include <string>

#include "engine/core/StaticRegistry.h"

bool CubeTriggers::isMarker(std::string_view objectName) {
    return std::find(dispatchOrder.begin(), dispatchOrder.end(), objectName) != dispatchOrder.end();
}

namespace {
void registerCubeTriggers() {
    struct Row {
        const char* field;
        std::string_view code;
    };
    static constexpr Row rows[] = {
        {"CAM_MOVEMENT_TRIGGER", CubeTriggers::CAM_MOVEMENT_TRIGGER},
        {"CAM_START_TRIGGER", CubeTriggers::CAM_START_TRIGGER},
        {"MUSIC_START_TRIGGER", CubeTriggers::MUSIC_START_TRIGGER},
        {"TWEEN_ANIM_TRIGGER", CubeTriggers::TWEEN_ANIM_TRIGGER},
        {"FOG_TRIGGER", CubeTriggers::FOG_TRIGGER},
        {"ACTIVATER_TRIGGER", CubeTriggers::ACTIVATER_TRIGGER},
        {"JUMP_TRIGGER", CubeTriggers::JUMP_TRIGGER},
        {"TURN_TRIGGER", CubeTriggers::TURN_TRIGGER},
        {"LINE_HIDE_TRIGGER", CubeTriggers::LINE_HIDE_TRIGGER},
        {"TELEPORT_TRIGGER", CubeTriggers::TELEPORT_TRIGGER},
        {"FINISH_LINE_TRIGGER", CubeTriggers::FINISH_LINE_TRIGGER},
    };
    for (const Row& r : rows) {
        // The getter may be called long after this loop, so it captures its own copy of the text.
        std::string code(r.code);
        engine::StaticRegistry::readOnly(std::string("CubeTriggers.") + r.field, [code] { return code; });
    }
}
}  // namespace

TONVIA_STATICS(CubeTriggers, registerCubeTriggers);
