#pragma once

// SIGTERM, SIGINT and SIGHUP (logout, Ctrl-C, a closed terminal) end the game as closing its
// window does: the loop stops at the next frame, the store and the telemetry batch are written
// and the process exits 0. A second signal before that ends the process at once.
class QuitSignals {
public:
    static void install();
    static bool requested();
};
