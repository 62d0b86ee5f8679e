#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/platform/KeyCode.h"
#include "engine/platform/PlatformEvents.h"

namespace engine {
template <class T>
class TypeBuilder;
class Text;
}  // namespace engine

// The settings page's row for players who need the game to look or move differently: the
// colour-vision palette, the ghost of the best run, and reduced motion (no flashes). Each is
// stored with the other settings the moment it changes.
class AccessibilitySettings : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<AccessibilitySettings>& t);
    static constexpr const char* kReducedMotionKey = "REDUCED_MOTION";
    // The key that taps in a level (a KeyCode); without one, Up and Space tap.
    static constexpr const char* kTapKeyKey = "TAP_KEY";
    // The stored tap key, or None when Up and Space are in force.
    static engine::KeyCode tapKey();
    // The pad button that taps (a ControllerButton + 1); without one, every face button taps.
    static constexpr const char* kTapPadKey = "TAP_PAD";
    // The stored pad button, or false when every face button taps.
    static bool tapButton(engine::ControllerButton& out);
    // Whether a pad button may tap: East, Start and Back are kept for leaving and pausing, the
    // d-pad for moving focus.
    static bool padButtonAllowed(engine::ControllerButton b);

    engine::Ref<engine::Text> colourText;
    engine::Ref<engine::Text> ghostText;
    engine::Ref<engine::Text> motionText;
    engine::Ref<engine::Text> keyText;

    void start() override;
    // Off, Deuteranopia, Protanopia, Tritanopia, then Off again.
    void onClick_ColourVision();
    void onClick_Ghost();
    void onClick_ReducedMotion();
    // The next key or pad button pressed becomes the tap key or tap button; Escape and F11 (and
    // the pad's reserved buttons) are kept for the game and refused.
    void onClick_RemapKey();
    void Refresh();
    void update() override;

private:
    int listenFrom_ = -1;  // the frame from which a press counts, -1 when not listening
};
