/*
 * Clamps the whole number in an input field to its limits, then compares it with a linked field.
 * awake finds the field and has AdjustField run whenever an edit ends; that puts minLimit in place
 * of text that is not a number, and after clamping either corrects this field against its parent
 * or rewrites the child.
 */
#include "korvex/Field_IntegerExtender.h"

#include <charconv>
#include <optional>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/ui/InputField.h"

namespace KorvexUtils {

TONVIA_COMPONENT(Field_IntegerExtender);

namespace {
// Optional sign, then digits only; spaces around are allowed as number entry usually does.
std::optional<std::int32_t> parse(const std::string& text) {
    std::size_t b = text.find_first_not_of(' '), e = text.find_last_not_of(' ');
    if (b == std::string::npos) return std::nullopt;
    const char* first = text.data() + b;
    const char* last = text.data() + e + 1;
    // std::from_chars takes a minus sign but not a plus, so the plus is skipped by hand.
    if (*first == '+') ++first;
    std::int32_t v = 0;
    auto [p, ec] = std::from_chars(first, last, v);
    // The whole text must be consumed: "12a" stops at the letter and is refused, and a number too
    // big for 32 bits comes back as an error.
    if (ec != std::errc() || p != last) return std::nullopt;
    return v;
}
}  // namespace

void Field_IntegerExtender::describe(engine::TypeBuilder<Field_IntegerExtender>& t) {
    t.field("field", &Field_IntegerExtender::field)
        .field("minLimit", &Field_IntegerExtender::minLimit)
        .field("maxLimit", &Field_IntegerExtender::maxLimit)
        .field("parentField", &Field_IntegerExtender::parentField)
        .field("childField", &Field_IntegerExtender::childField)
        .field("valueDifference", &Field_IntegerExtender::valueDifference)
        .property("value", &Field_IntegerExtender::value, nullptr)
        .op("AdjustField", &Field_IntegerExtender::AdjustField);
}

void Field_IntegerExtender::awake() {
    if (!field) field = sceneObject().getComponent<engine::InputField>();
    if (!field) {
        engine::Log::error("Field_IntegerExtender on '" + sceneObject().path() + "': no input field");
        return;
    }
    engine::Ref<Field_IntegerExtender> self(this);
    field->onEndEdit.addListener([self] {
        if (self) self->AdjustField();
    });
}

std::int32_t Field_IntegerExtender::value() const {
    if (!field) return minLimit;
    return parse(field->text()).value_or(minLimit);
}

void Field_IntegerExtender::setText(std::int32_t v) {
    if (field) field->setText(std::to_string(v));
}

void Field_IntegerExtender::AdjustField() {
    if (!field) return;
    std::optional<std::int32_t> n = parse(field->text());
    if (!n) {
        setText(minLimit);
        return;
    }
    if (*n < minLimit)
        setText(minLimit);
    else if (*n > maxLimit)
        setText(maxLimit);
    // A field with both links is held only to its own limits.
    if (parentField && childField) return;
    // value() reads the text again, so it sees the clamped number. With the parent at 10 and
    // valueDifference at -1, an entry of 12 becomes 9.
    if (parentField && value() >= parentField->value()) setText(parentField->value() + valueDifference);
    if (childField && value() < childField->value()) childField->setText(value() + valueDifference);
}

}  // namespace KorvexUtils
