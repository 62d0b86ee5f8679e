#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class Image;
}  // namespace engine

// An image of the menu that takes one of the theme's colours, and keeps following it while it
// is enabled. Only the hue changes: the image keeps the alpha it has in the scene.
class ThemeElement : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<ThemeElement>& t);
    bool wantsFrameCalls() const override { return false; }

    enum class ColorType : std::int32_t { BackColor = 0, TabColor = 1, IconColor = 2 };

    ColorType colorType = ColorType::BackColor;
    engine::Ref<engine::Image> elementImage;
    std::int32_t delegateRefenrences = 0;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    void UpdateColor();

private:
    void unregister();
    int registration_ = 0;
};
