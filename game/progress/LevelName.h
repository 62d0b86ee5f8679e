#pragma once

#include <cstdint>

#include "engine/core/EnumValues.h"

// Saved keys and scene names depend on these values; the order is not the level-select order.
enum class LevelName : std::int32_t {
    Beginning = 0,
    Garden = 1,
    Dream = 2,
    FairyTale = 3,
    Cube = 4,
};

template <>
struct engine::EnumValues<LevelName> {
    static constexpr long long count = 5;
};
