#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

namespace engine {
template <class T>
class TypeBuilder;
class RectTransform;
}  // namespace engine

namespace KorvexUtils {

// Fits its rectangle to the screen's safe area once, at creation (not again on rotation).
class SafeSpaceAdaption : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<SafeSpaceAdaption>& t);

    struct PixelRect {
        float x = 0, y = 0, width = 0, height = 0;
    };
    // The part of the screen clear of notches and rounded corners, in pixels from the bottom
    // left. A desktop window has none, so the whole screen; a phone port answers its own.
    static std::function<PixelRect()> safeAreaSource;
    static PixelRect screenSafeArea();

    engine::Ref<engine::RectTransform> rectTransform;
    PixelRect safeArea;
    engine::Vector2 minAnchor;
    engine::Vector2 maxAnchor;

    void awake() override;
};

}  // namespace KorvexUtils
