/*
 * Produces repeatable pseudo-random numbers from a single 64-bit state word. The float and integer
 * helpers all draw through next(), which advances that state, so the same seed and the same order
 * of calls give the same results.
 */
#include "engine/math/Random.h"

#include <cmath>

namespace engine {

Random::Random(std::uint64_t seed) : state_(seed) {}

void Random::seed(std::uint64_t s) { state_ = s; }

// splitmix64; the high 32 bits of each output.
std::uint32_t Random::next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<std::uint32_t>(z >> 32);
}

float Random::value() {
    return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f);  // 24 bits: [0, 1)
}

float Random::range(float lo, float hi) {
    // 24 bits over [0, 1] inclusive so both ends are reachable; std::lerp is exact at the ends.
    float t = static_cast<float>(next() >> 8) * (1.0f / 16777215.0f);
    return std::lerp(lo, hi, t);
}

int Random::range(int lo, int hiExclusive) {
    // An empty or reversed interval returns lo without drawing, so the sequence does not advance.
    if (hiExclusive <= lo) return lo;
    // The subtraction runs in 64 bits because INT_MAX minus INT_MIN overflows int; the result,
    // 4294967295, still fits the unsigned span.
    auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(hiExclusive) - lo);
    // Lemire's unbiased bounded integer.
    std::uint64_t m = static_cast<std::uint64_t>(next()) * span;
    auto low = static_cast<std::uint32_t>(m);
    if (low < span) {
        // This equals 2^32 mod span: for span 6 it is 4, so low words 0 to 3 are drawn again.
        std::uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            m = static_cast<std::uint64_t>(next()) * span;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<int>(static_cast<std::int64_t>(lo) + static_cast<std::int64_t>(m >> 32));
}

Random& Random::global() {
    static Random instance(0);
    return instance;
}

}  // namespace engine
