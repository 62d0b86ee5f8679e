#pragma once

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"

namespace engine {

template <class T>
class TypeBuilder;
class Button;
class SceneObject;

// A screen or popup that keys and controllers can drive. The buttons under it (down to the next
// scope below) are its selectables: Enter, Space and a pad's South press the focused one (the
// default until the player moves), arrows, the d-pad and the left stick move focus to the
// nearest button that way, and Escape or East invoke onBack when anything is bound to it.
//
// The scope enabled last that is active and interactable drives the keys, so a popup that
// opens takes focus, and when it closes (deactivated or made non-interactable) the screen under
// it gets its keys back with the button it had focused before.
class FocusScope : public Behaviour {
public:
    static void describe(TypeBuilder<FocusScope>& t);
    bool wantsFrameCalls() const override { return false; }

    Ref<Button> defaultButton;  // empty: the top-left-most button of the scope
    EventList onBack;           // Escape / East; nothing bound lets the key through
    // A form over everything (consent, a full-screen ad): while live it drives the keys whatever
    // was enabled after it, and no key, pad button or pointer press reaches what lies behind.
    bool modal = false;
    // Nothing is focused until the player moves focus (the first move shows the default), so a
    // stray Enter or Space on a form that just appeared chooses nothing.
    bool focusOnMove = false;
    // Unscaled seconds after the scope is enabled during which Enter, Space and South press
    // nothing: a player still tapping for the game does not press what just appeared.
    float pressDelay = 0;
    // The first Enter, Space or South after the scope is shown only shows where focus is; the
    // next one presses. A key-pressed button is always one the player has seen focused.
    bool showFocusFirst = false;
    // A row of pages (a level select): while focus is on a button inside `pageArea`, Left and
    // Right run onLeft / onRight, when bound, instead of moving the focus sideways.
    Ref<SceneObject> pageArea;
    EventList onLeft;
    EventList onRight;

    // The button this scope remembers as focused; the event system keeps it.
    Ref<Button> remembered;

    // Whether keys reach it now: active, enabled and every ui group above lets it be used.
    bool isLive() const;

    void onEnable() override;
    void onDisable() override;
    // When it was enabled, or last marked shown: pressDelay counts from here.
    double shownAt() const { return shownAt_; }
    // A screen that appears by becoming usable rather than by being enabled says so here; the
    // focus it remembered is forgotten, so it shows its focus afresh.
    void markShown();

private:
    double shownAt_ = 0;
};

}  // namespace engine
