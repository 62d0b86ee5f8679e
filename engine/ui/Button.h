#pragma once

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/math/Color.h"

namespace engine {

template <class T>
class TypeBuilder;

class Button : public Behaviour {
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

    bool pressed() const { return pressed_; }
    void setPressed(bool p) { pressed_ = p; }

private:
    bool pressed_ = false;
};

}  // namespace engine
