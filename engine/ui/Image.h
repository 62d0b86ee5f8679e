#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

template <class T>
class TypeBuilder;

enum class ImageType { Simple = 0, Filled = 1 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };

class Image : public Behaviour {
public:
    static void describe(TypeBuilder<Image>& t);
    bool wantsFrameCalls() const override { return false; }

    Color color = Color::white();
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;
    float cornerRadius = 0;  // rounded sprites, in canvas units
    std::string sprite;      // named built-in sprite ("rounded", "star", "circle"), empty = plain
    bool raycastTarget = true;

    void setFillAmount(float f);
};

}  // namespace engine
