#pragma once

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {

template <class T>
class TypeBuilder;
class SceneObject;
class Text;

// A one-line text entry. A click focuses it; typed text arrives through the event system;
// Backspace deletes the last character; Return, Escape or a press elsewhere ends the edit.
// It shows its text in `textComponent`, and `placeholder` only while the text is empty.
class InputField : public Behaviour, public PointerClickHandler {
public:
    static void describe(TypeBuilder<InputField>& t);
    bool wantsFrameCalls() const override { return false; }

    Ref<Text> textComponent;
    Ref<SceneObject> placeholder;
    int characterLimit = 0;  // in characters (code points); 0: no limit
    bool interactable = true;
    EventList onValueChanged;  // after every change of text, by typing or by code
    EventList onEndEdit;       // when focus goes

    const std::string& text() const { return text_; }
    // Cut to the character limit.
    void setText(std::string s);
    bool isFocused() const;
    bool canEdit() const;

    void activateInputField();
    void deactivateInputField();

    // Event system side.
    void appendText(std::string_view utf8);
    void backspace();
    void focusLost();

    void start() override;
    void onDisable() override;
    void onPointerClick(const PointerEventData& e) override;

private:
    void changed();
    void refresh();

    std::string text_;
};

}  // namespace engine
