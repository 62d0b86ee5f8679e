#pragma once

#include <cstdint>

namespace engine {

// Seeded, repeatable random numbers. `global()` is seeded from the command line (--seed).
class Random {
public:
    explicit Random(std::uint64_t seed = 0);

    void seed(std::uint64_t s);
    std::uint32_t next();
    float value();                    // 0..1 inclusive of 0, exclusive of 1
    float range(float lo, float hi);  // lo..hi
    int range(int lo, int hiExclusive);

    static Random& global();

private:
    std::uint64_t state_;
};

}  // namespace engine
