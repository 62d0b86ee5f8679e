/*
 * Holds a line of UTF-8 text and edits it in whole code points. Text set by code and typed text
 * pass the same filter and limit, and a changed result reaches the label and placeholder before
 * the listeners hear of it. Focus is not stored here: the event system holds the one focused
 * field, and activating, deactivating and asking all go through it.
 */
#include "engine/ui/InputField.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGroup.h"

namespace engine {

TONVIA_COMPONENT(InputField);

namespace {

// In UTF-8 each byte of a character after its first has the form 10xxxxxx.
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Whole code points only, so a limit never splits a character.
std::string limited(std::string_view s, int limit) {
    if (limit <= 0) return std::string(s);
    std::size_t i = 0;
    int count = 0;
    while (i < s.size()) {
        std::size_t next = i + 1;
        while (next < s.size() && isContinuation(static_cast<unsigned char>(s[next]))) ++next;
        // Tested before the character is taken, so i still marks the end of the last whole one: a
        // limit of 2 on "aéb" keeps three bytes.
        if (count == limit) break;
        ++count;
        i = next;
    }
    return std::string(s.substr(0, i));
}

// Typed text may carry line breaks or tabs from a paste; a one-line field keeps neither.
std::string printable(std::string_view s) {
    // The unsigned cast below keeps bytes from 0x80 up, which a signed char would make negative
    // and drop.
    std::string out;
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) out += c;
    return out;
}

}  // namespace

void InputField::describe(TypeBuilder<InputField>& t) {
    t.property("text", &InputField::text, &InputField::setText)
        .field("textComponent", &InputField::textComponent)
        .field("placeholder", &InputField::placeholder)
        .field("characterLimit", &InputField::characterLimit)
        .field("interactable", &InputField::interactable)
        .field("onValueChanged", &InputField::onValueChanged)
        .field("onEndEdit", &InputField::onEndEdit)
        .property("isFocused", &InputField::isFocused, nullptr)
        .op("activateInputField", &InputField::activateInputField)
        .op("deactivateInputField", &InputField::deactivateInputField);
}

void InputField::setText(std::string s) {
    std::string next = limited(printable(s), characterLimit);
    // Unchanged text still refreshes the label and placeholder, but listeners are not called.
    if (next == text_) {
        refresh();
        return;
    }
    text_ = std::move(next);
    changed();
}

bool InputField::isFocused() const { return EventSystem::current().focusedField() == this; }

bool InputField::canEdit() const {
    return interactable && isActiveAndEnabled() && UiGroup::effectiveInteractable(sceneObject());
}

void InputField::activateInputField() {
    if (canEdit()) EventSystem::current().setFocusedField(this);
}

void InputField::deactivateInputField() {
    if (isFocused()) EventSystem::current().setFocusedField(nullptr);
}

void InputField::appendText(std::string_view utf8) {
    if (!canEdit()) return;
    // The limit applies to the joined text, so typing into a full field ends at the next line with
    // no event.
    std::string next = limited(text_ + printable(utf8), characterLimit);
    if (next == text_) return;
    text_ = std::move(next);
    changed();
}

void InputField::backspace() {
    if (!canEdit() || text_.empty()) return;
    std::size_t end = text_.size() - 1;
    while (end > 0 && isContinuation(static_cast<unsigned char>(text_[end]))) --end;
    text_.erase(end);
    changed();
}

void InputField::focusLost() {
    refresh();
    onEndEdit.invoke();
}

void InputField::start() { refresh(); }

void InputField::onDisable() { deactivateInputField(); }

void InputField::onPointerClick(const PointerEventData&) { activateInputField(); }

void InputField::changed() {
    refresh();
    onValueChanged.invoke();
}

void InputField::refresh() {
    if (Text* t = textComponent.get()) t->setText(text_);
    if (SceneObject* p = placeholder.get()) p->setActive(text_.empty());
}

}  // namespace engine
