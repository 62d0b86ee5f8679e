#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class InputField;
}  // namespace engine

namespace KorvexUtils {

enum class TextType { UpperCase = 0, LowerCase = 1, Normal = 2 };

// Forces an input field's text to one case and, with `alphabetOnly`, keeps digits out of it.
class Field_TextExtended : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<Field_TextExtended>& t);

    bool updateOnType = false;
    bool alphabetOnly = false;
    TextType textType = TextType::Normal;
    engine::Ref<engine::InputField> field;

    void start() override;
    void AdjustField();

private:
    bool adjusting_ = false;
};

}  // namespace KorvexUtils
