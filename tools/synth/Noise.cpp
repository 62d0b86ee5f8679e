/*
 * Advances the xorshift state, which stays nonzero, and scales it.
 */
#include "tools/synth/Noise.h"

double Noise::next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return double(state_) / 2147483648.0 - 1.0;
}
