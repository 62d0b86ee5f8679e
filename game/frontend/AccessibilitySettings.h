#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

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
    bool wantsFrameCalls() const override { return false; }

    static constexpr const char* kReducedMotionKey = "REDUCED_MOTION";

    engine::Ref<engine::Text> colourText;
    engine::Ref<engine::Text> ghostText;
    engine::Ref<engine::Text> motionText;

    void start() override;
    // Off, Deuteranopia, Protanopia, Tritanopia, then Off again.
    void onClick_ColourVision();
    void onClick_Ghost();
    void onClick_ReducedMotion();
    void Refresh();
};
