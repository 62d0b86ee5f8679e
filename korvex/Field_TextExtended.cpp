/*
 * Rewrites the text of an input field to one letter case and strips a trailing digit when asked.
 * start finds the field and subscribes AdjustField to one of its two events; AdjustField then
 * reads the text, changes a copy and writes it back. updateOnType is read once in start, so
 * changing it later does not move an existing subscription.
 */
#include "korvex/Field_TextExtended.h"

#include <algorithm>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/ui/InputField.h"

namespace KorvexUtils {

TONVIA_COMPONENT(Field_TextExtended);

void Field_TextExtended::describe(engine::TypeBuilder<Field_TextExtended>& t) {
    t.field("updateOnType", &Field_TextExtended::updateOnType)
        .field("alphabetOnly", &Field_TextExtended::alphabetOnly)
        .field("textType", &Field_TextExtended::textType)
        .field("field", &Field_TextExtended::field)
        .op("AdjustField", &Field_TextExtended::AdjustField);
}

void Field_TextExtended::start() {
    if (!field) field = sceneObject().getComponent<engine::InputField>();
    if (!field) {
        engine::Log::error("Field_TextExtended on '" + sceneObject().path() + "': no input field");
        return;
    }
    // The listener captures a Ref instead of this, so it can test that the component still exists
    // when the field raises its event.
    engine::Ref<Field_TextExtended> self(this);
    auto adjust = [self] {
        if (self) self->AdjustField();
    };
    if (updateOnType)
        field->onValueChanged.addListener(adjust);
    else
        field->onEndEdit.addListener(adjust);
}

void Field_TextExtended::AdjustField() {
    // Setting the text raises value-changed again; the second round has nothing left to do.
    if (!field || adjusting_) return;
    adjusting_ = true;
    std::string text = field->text();
    // ASCII case only: a locale must not change what a player typed elsewhere.
    if (textType == TextType::UpperCase)
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : char(c); });
    else if (textType == TextType::LowerCase)
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : char(c); });
    // Only the last character is tested, but every copy of that digit goes: "a1b1" becomes "ab",
    // while "a1b" stays as it is.
    if (alphabetOnly && !text.empty() && text.back() >= '0' && text.back() <= '9') {
        const char digit = text.back();
        text.erase(std::remove(text.begin(), text.end(), digit), text.end());
    }
    if (text != field->text()) field->setText(text);
    adjusting_ = false;
}

}  // namespace KorvexUtils
