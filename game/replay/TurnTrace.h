#pragma once

#include <functional>

// Every turn a tap makes, told as it is made, for a log that a benchmark lays beside the sound
// that was played. Nothing listens in a normal game, and then nothing is worked out.
class TurnTrace {
public:
    struct Turn {
        bool replayed = false;  // a watched run's tap, not the player's
        bool onMusic = false;   // the music was playing, so the clip seconds below hold
        double music = 0;       // clip seconds at the moment the cube turned
        double musicNow = 0;    // clip seconds where the cube stands after this frame's step
        double pitch = 1;
        double ago = 0;  // real seconds from the turn to the moment the frame stands for
    };
    using Sink = std::function<void(const Turn&)>;

    // An empty sink stops listening.
    static void setSink(Sink sink);
    static bool listening();
    static void note(const Turn& turn);
};
