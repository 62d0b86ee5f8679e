#pragma once

#include <cstdint>

// White noise from a 32-bit xorshift: the same seed gives the same hiss on every machine, which
// std's distributions do not promise.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}

    // Uniform in [-1, 1).
    double next();

private:
    std::uint32_t state_;
};
