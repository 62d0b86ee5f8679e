/*
 * Exposes the image's fields to the type registry and offers a bounded way to set the fill.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/core/TypeRegistry.h"

namespace engine {

TONVIA_COMPONENT(Image);

void Image::describe(TypeBuilder<Image>& t) {
    t.field("color", &Image::color)
        .field("imageType", &Image::type)
        .field("fillMethod", &Image::fillMethod)
        .field("fillAmount", &Image::fillAmount)
        .field("cornerRadius", &Image::cornerRadius)
        .field("sprite", &Image::sprite)
        .field("raycastTarget", &Image::raycastTarget);
}

// 1.3 becomes 1; writing the public field directly skips this clamp.
void Image::setFillAmount(float f) { fillAmount = std::clamp(f, 0.0f, 1.0f); }

}  // namespace engine
