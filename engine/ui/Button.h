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
// disabledColor.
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
};

}  // namespace engine
