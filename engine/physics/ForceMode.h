#pragma once

namespace engine {

enum class ForceMode {
    Force,           // acts for the next step: velocity change = force × step ÷ mass
    Acceleration,    // acts for the next step, mass ignored: velocity change = value × step
    Impulse,         // at once: velocity change = impulse ÷ mass
    VelocityChange,  // at once, mass ignored
};

}  // namespace engine
