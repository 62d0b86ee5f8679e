#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/platform/KeyCode.h"
#include "engine/ui/UiLayout.h"

namespace engine {

class Button;
class FocusScope;
class InputField;
class SceneObject;

// What keys and controllers ask of the focused screen.
enum class NavCommand { Submit, Cancel, Up, Down, Left, Right, Next, Previous };

// Turns pointer presses, moves and releases into UI events. The top-most raycast target under
// the pointer (an image, text, button or input field whose groups all block rays) is the hit;
// handlers are found from it up through its parents (see PointerHandlers.h):
//   press    pointer down to the press handler, potential drag to the drag handler;
//   move     past kDragThreshold pixels from the press with a drag handler: begin drag, and the
//            press handler gets its pointer up; every move after that is a drag;
//   release  pointer up to the press handler; click when the click handler under the release
//            is the one under the press and no drag began; end drag if one did.
// The layout is computed afresh for each press and release, at the Screen's size.
//
// Keys and controllers drive the live FocusScope enabled last (see FocusScope.h): navigate()
// presses, moves or backs out and says whether the screen took the command.
class EventSystem {
public:
    static constexpr float kDragThreshold = 10;
    static constexpr int kScriptPointer = -100;  // scripted clicks never mix with a real mouse

    static EventSystem& current();

    // True when the press landed on an interactable element (a clickable button, a list, a
    // field): the press is the UI's, and the frame's Input does not count it as a tap.
    bool pointerDown(Vector2 position, int pointerId = 0);
    // Whether a press at the position would be taken, without pressing.
    bool wouldTake(Vector2 position);
    void pointerMove(Vector2 position, int pointerId = 0);
    void pointerUp(Vector2 position, int pointerId = 0);
    void scroll(Vector2 position, Vector2 delta);

    // Press and release at the centre of the object's rectangle, through the same path as a
    // pointer, so whatever covers it takes the click. False when it is not laid out on screen.
    bool click(SceneObject& target);
    // Where click() would press: the centre of the object's rectangle on screen.
    bool centreOnScreen(SceneObject& target, Vector2& out);

    // The top-most raycast target at a screen position, the layout computed afresh.
    SceneObject* raycast(Vector2 position);
    // Whether the pointer's last known position is over a raycast target.
    bool isPointerOverUi(int pointerId = 0);

    // Keys for the focused input field; true when it took the key (the game should not see it).
    bool keyDown(KeyCode key);
    void textInput(std::string_view utf8);
    InputField* focusedField() const;
    // Ends the editing of the field that had focus, if another.
    void setFocusedField(InputField* field);

    // Focus for keys and controllers. True when the live scope took the command (the game
    // should not see the key): Submit needs a focused button, Cancel a bound onBack, a move a
    // button to move from.
    bool navigate(NavCommand command);
    // The live scope, null when no screen takes keys (a level being played).
    FocusScope* activeScope();
    // The live modal scope, if any: it owns every key and press until it closes.
    FocusScope* modalScope();
    // The button Submit would press now: the live scope's remembered button or its default.
    Button* focusedButton();
    // Moves focus to a button of the live scope (code choosing for the player).
    void setFocusedButton(Button* button);
    // The highlight shows once keys or a pad move or press, and hides at the next pointer press.
    bool focusHighlightVisible() const { return highlight_; }
    void setFocusHighlightVisible(bool on) { highlight_ = on; }

    // FocusScope's own hooks.
    void scopeEnabled(FocusScope& scope);
    void scopeDisabled(FocusScope& scope);

    const UiLayout& layout() const { return layout_; }
    void reset();

private:
    struct Pointer {
        int id = 0;
        Vector2 position;
        Vector2 pressPosition;
        bool pressed = false;
        bool dragging = false;
        bool eligibleForClick = false;
        Ref<SceneObject> pressTarget;
        Ref<SceneObject> clickTarget;
        Ref<SceneObject> dragTarget;
    };

    EventSystem() = default;
    Pointer& pointer(int id);
    SceneObject* raycastLaidOut(Vector2 position) const;
    // The hit, or null when a modal form is up and the hit is not part of it.
    SceneObject* modalHit(SceneObject* hit);
    float scaleOf(const SceneObject* object) const;
    void relayout();
    // The buttons a scope owns (its subtree down to the next scope) that can be clicked and are
    // on screen, in draw order.
    std::vector<Button*> selectables(FocusScope& scope);
    Button* resolveFocus(FocusScope& scope, const std::vector<Button*>& buttons);

    UiLayout layout_;
    std::vector<Ref<FocusScope>> scopes_;  // in enable order; the live one last wins
    bool highlight_ = false;
    std::vector<Pointer> pointers_;
    Ref<InputField> focused_;
};

}  // namespace engine
