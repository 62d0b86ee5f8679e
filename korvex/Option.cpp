/*
 * Keeps a group of options down to one selected member. Each member switches the others off
 * through its list, either directly on a press or a Select call, or in update when isOn was set
 * from outside; oldVal is what lets update notice that change.
 */
#include "korvex/Option.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"

namespace KorvexUtils {

TONVIA_COMPONENT(Option);

void Option::describe(engine::TypeBuilder<Option>& t) {
    t.field("AllOptions", &Option::AllOptions)
        .field("graphic", &Option::graphic)
        .field("isOn", &Option::isOn)
        .field("OnSelect", &Option::OnSelect)
        .field("oldVal", &Option::oldVal)
        .property("selectedOptionIndex", &Option::selectedOptionIndex, nullptr)
        .op("Select", &Option::Select)
        .op("UpdateAllOptions", &Option::UpdateAllOptions);
}

void Option::onEnable() {
    int on = 0;
    for (auto& o : AllOptions)
        if (o && o->isOn) ++on;
    if (on == 1 || AllOptions.empty()) return;
    // None or several on: the group starts over from its first member.
    for (std::size_t i = 0; i < AllOptions.size(); ++i)
        if (Option* o = AllOptions[i].get()) o->isOn = (i == 0);
}

// Makes the initial state count as seen, so the first update does not treat an option that begins
// on as a change.
void Option::start() { oldVal = isOn; }

void Option::update() {
    if (isOn != oldVal && isOn) UpdateAllOptions();
    oldVal = isOn;
    if (graphic) {
        // Only alpha changes; the graphic keeps its colour.
        engine::Color c = graphic->color;
        c.a = isOn ? 1.0f : 0.0f;
        graphic->color = c;
    }
}

void Option::onPointerDown(const engine::PointerEventData&) {
    isOn = true;
    UpdateAllOptions();
    // Comes last, so a handler that reads selectedOptionIndex already finds the others off.
    OnSelect.invoke();
}

void Option::Select() {
    isOn = true;
    UpdateAllOptions();
}

void Option::UpdateAllOptions() {
    for (auto& o : AllOptions)
        if (Option* other = o.get(); other && other != this) other->isOn = false;
}

std::int32_t Option::selectedOptionIndex() const {
    for (std::size_t i = 0; i < AllOptions.size(); ++i)
        if (const Option* o = AllOptions[i].get(); o && o->isOn) return static_cast<std::int32_t>(i);
    return 0;
}

}  // namespace KorvexUtils
