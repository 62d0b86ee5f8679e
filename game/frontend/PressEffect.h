#pragma once

// The press pulse every button plays when a click lands (drawn by the UI renderer), switched off
// while the player has asked for reduced motion, as the event flashes are; the press sound stays.
class PressEffect {
public:
    static void install();
    // Whether a press pulses now.
    static bool allowed();
};
