#pragma once

#include <functional>

#include "engine/core/Component.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace sdk {

// Drives SDK work that must happen on the main thread once a frame (timed deliveries of the test
// doubles, the tuner's frame record). It sits on a hidden object kept across scene loads;
// `ensure` makes that object again after an engine reset.
class FrameTicker : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<FrameTicker>& t);

    // Called with the frame's unscaled duration, in the order added.
    using Tick = std::function<void(double unscaledSeconds)>;
    static int add(Tick tick);
    static void remove(int id);
    // Main thread only.
    static void ensure();

    void update() override;
};

}  // namespace sdk
