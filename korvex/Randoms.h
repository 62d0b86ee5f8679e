#pragma once

#include <cstdint>
#include <string>

#include "engine/math/Vector2.h"

namespace KorvexUtils {

// Random letters, words, digit strings and points, from the game's seeded generator.
class Randoms {
public:
    Randoms() = delete;

    static std::string RandomChar(bool isUpperCase);
    // Empty for a length of 0 or less.
    static std::string RandomWord(std::int32_t wordLength, bool isUpperCase);
    static std::string RandomNumbers(std::int32_t numberLength);
    static engine::Vector2 RandomVector2(engine::Vector2 min, engine::Vector2 max);
};

}  // namespace KorvexUtils
