#pragma once

// The short pop every UI press makes, on the effects channel. install() hooks it to every
// button once at start; the sound loads on the first press.
class PressSound {
public:
    static void install();
    static void play();
    // Presses heard since start (tests).
    static int count();
};
