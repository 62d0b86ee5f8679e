#pragma once

namespace engine {

// Plugs the modules above the core (physics, audio, scene loading) into the frame loop.
// Idempotent; tonvia, tonvia-sim and test fixtures call it once before the first frame.
class Runtime {
public:
    static void install();
};

}  // namespace engine
