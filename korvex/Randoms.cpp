/*
 * Builds random text and points from single draws on the global generator and offers the same
 * functions to scripts. Because the draws share one sequence, their number and order affect what
 * later callers get.
 */
#include "korvex/Randoms.h"

#include "engine/math/Random.h"
#include "korvex/MiscUtils.h"
#include "korvex/Range.h"

namespace KorvexUtils {

namespace {
// The upper bound is excluded, so the index runs from 0 to 25.
char letter() { return MiscUtils::uppercaseLetters[std::size_t(engine::Random::global().range(0, 26))][0]; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }
}  // namespace

std::string Randoms::RandomChar(bool isUpperCase) {
    const char c = letter();
    return std::string(1, isUpperCase ? c : lower(c));
}

std::string Randoms::RandomWord(std::int32_t wordLength, bool isUpperCase) {
    std::string word;
    for (std::int32_t i = 0; i < wordLength; ++i) word += letter();
    // Lowering case after the draws means the same seed yields the same letters in either case.
    if (!isUpperCase)
        for (char& c : word) c = lower(c);
    return word;
}

std::string Randoms::RandomNumbers(std::int32_t numberLength) {
    std::string digits;
    // Digits are drawn one by one, so leading zeros can occur.
    for (std::int32_t i = 0; i < numberLength; ++i)
        digits += char('0' + engine::Random::global().range(0, 10));
    return digits;
}

engine::Vector2 Randoms::RandomVector2(engine::Vector2 min, engine::Vector2 max) {
    // Braces evaluate left to right, so x is drawn before y.
    return {Range::GetRandom(min.x, max.x), Range::GetRandom(min.y, max.y)};
}

}  // namespace KorvexUtils

// --- script access ---
#include "engine/core/StaticRegistry.h"

namespace KorvexUtils {
namespace {
void registerStatics() {
    using R = engine::StaticRegistry;
    R::op("Randoms.RandomChar", &Randoms::RandomChar);
    R::op("Randoms.RandomWord", &Randoms::RandomWord);
    R::op("Randoms.RandomNumbers", &Randoms::RandomNumbers);
    R::op("Randoms.RandomVector2", &Randoms::RandomVector2);
}
}  // namespace
TONVIA_STATICS(Randoms, registerStatics);
}  // namespace KorvexUtils
