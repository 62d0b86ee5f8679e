#pragma once

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/math/Color.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {

template <class T>
class TypeBuilder;

// Clicks come from the event system (press and release over it, no drag) or from code. While
// held it tints its object's image (or text) with pressedColor; when it cannot be clicked, with
// disabledColor. A click that lands also starts a short press pulse, drawn by UiRenderer (the
// button dips in size and a halo spreads from it); the pulse is drawing only, so what the button
// covers for the pointer and keys never changes.
class Button : public Behaviour,
               public PointerDownHandler,
               public PointerUpHandler,
               public PointerClickHandler {
public:
    static void describe(TypeBuilder<Button>& t);
    bool wantsFrameCalls() const override { return false; }

    bool interactable = true;
    EventList onClick;
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // Whether a click would land: interactable, enabled, active, and every group above allows it.
    bool canClick() const;
    // A click from the event system or a script; ignored unless canClick().
    void click();
    // Called after every click that lands, whichever button (the game's press sound); may be null.
    static void (*anyClick)();

    // Press pulse, on unscaled time so it plays on a paused screen too.
    static constexpr float kPulseSeconds = 0.25f;
    // Whether a click starts a pulse now; null starts none. The game installs its reduced-motion
    // check here.
    static bool (*pressEffectAllowed)();
    bool pressEffect = true;  // false for a control that should not pulse
    // How far the pulse has run, 0 to 1, or a negative value when none is running.
    float pulse() const;
    // Whether any button's pulse may still be running (spares the renderer a walk when not).
    static bool anyPulse();

    bool pressed() const { return pressed_; }
    void setPressed(bool p) { pressed_ = p; }
    // The tint the image or text of this object is drawn with now.
    Color currentTint() const;

    void onPointerDown(const PointerEventData& e) override;
    void onPointerUp(const PointerEventData& e) override;
    void onPointerClick(const PointerEventData& e) override;
    void onDisable() override;

private:
    bool pressed_ = false;
    double pulseStart_ = -1;  // unscaled time of the click
};

}  // namespace engine
