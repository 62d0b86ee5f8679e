#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {
template <class T>
class TypeBuilder;
class Image;
}  // namespace engine

namespace KorvexUtils {

// One member of a group of mutually exclusive options. `AllOptions` lists the whole group, this
// option included, and should be the same list on every member.
class Option : public engine::Behaviour, public engine::PointerDownHandler {
public:
    static void describe(engine::TypeBuilder<Option>& t);

    std::vector<engine::Ref<Option>> AllOptions;
    engine::Ref<engine::Image> graphic;  // the mark shown while on
    bool isOn = false;
    engine::EventList OnSelect;
    bool oldVal = false;

    void onEnable() override;
    void start() override;
    void update() override;
    void onPointerDown(const engine::PointerEventData& e) override;

    // On, the others off, without OnSelect.
    void Select();
    void UpdateAllOptions();
    // The first option of the group that is on; 0 when none is.
    std::int32_t selectedOptionIndex() const;
};

}  // namespace KorvexUtils
