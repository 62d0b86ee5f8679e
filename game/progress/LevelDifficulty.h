/*
 * Three difficulty steps with explicit values in a 32-bit type.
 */
#pragma once

#include <cstdint>

enum class LevelDifficulty : std::int32_t {
    Easy = 0,
    Normal = 1,
    Hard = 2,
};
