/*
 * Difficulties as fixed integers; count must match the number of enumerators.
 */
#pragma once

#include <cstdint>

#include "engine/core/EnumValues.h"

enum class LevelDifficulty : std::int32_t {
    Easy = 0,
    Normal = 1,
    Hard = 2,
};

template <>
struct engine::EnumValues<LevelDifficulty> {
    static constexpr long long count = 3;
};
