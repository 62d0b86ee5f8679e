#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class InputField;
}  // namespace engine

namespace KorvexUtils {

// Keeps an integer input field within limits and, optionally, below its parent field or above
// its child field by `valueDifference`.
class Field_IntegerExtender : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<Field_IntegerExtender>& t);

    engine::Ref<engine::InputField> field;
    std::int32_t minLimit = 0;
    std::int32_t maxLimit = 100;
    engine::Ref<Field_IntegerExtender> parentField;
    engine::Ref<Field_IntegerExtender> childField;
    std::int32_t valueDifference = -1;

    void awake() override;
    void AdjustField();
    // The text as a decimal integer; minLimit when it is not one.
    std::int32_t value() const;

private:
    void setText(std::int32_t v);
};

}  // namespace KorvexUtils
