#pragma once

namespace engine {

// Plugs the modules above the core (physics, audio, scene loading) into the frame loop.
// Idempotent; tonvia, tonvia-sim and test fixtures call it once before the first frame.
class EngineModules {
public:
    static void install();
    // Every engine component type and static, from each module's type list; install() runs it.
    static void registerTypes();
};

}  // namespace engine
