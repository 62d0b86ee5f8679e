/*
 * Colours an image from the shared theme and repeats it on each theme change while the element is
 * enabled. onEnable registers a callback with the ThemeController, and disabling or destroying the
 * element takes it back.
 */
#include "game/frontend/ThemeElement.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/ui/Image.h"
#include "game/frontend/LevelInfo.h"
#include "game/frontend/ThemeController.h"

TONVIA_COMPONENT(ThemeElement);

void ThemeElement::describe(engine::TypeBuilder<ThemeElement>& t) {
    t.field("colorType", &ThemeElement::colorType)
        .field("elementImage", &ThemeElement::elementImage)
        .field("delegateRefenrences", &ThemeElement::delegateRefenrences)
        .op("UpdateColor", &ThemeElement::UpdateColor);
}

void ThemeElement::onEnable() {
    // Colouring before registering lets an element that was disabled during a theme change catch
    // up.
    UpdateColor();
    ThemeController* controller = ThemeController::instance.get();
    if (!controller) {
        engine::Log::error("ThemeElement on '" + sceneObject().path() +
                           "': no ThemeController in this or an earlier scene; the image keeps its colour");
        return;
    }
    // The callback holds a checked reference, so it does nothing once the element is gone.
    engine::Ref<ThemeElement> self = this;
    registration_ = controller->onThemeChange.add([self] {
        if (ThemeElement* e = self.get()) e->UpdateColor();
    });
    ++delegateRefenrences;
}

// May be called twice, as when disabling is followed by destruction: the id is reset to 0, so the
// second call returns at once. The reset happens even if the controller has already gone.
void ThemeElement::unregister() {
    if (registration_ == 0) return;
    if (ThemeController* controller = ThemeController::instance.get())
        controller->onThemeChange.remove(registration_);
    registration_ = 0;
    --delegateRefenrences;
}

void ThemeElement::onDisable() { unregister(); }

void ThemeElement::onDestroy() {
    if (delegateRefenrences > 0) unregister();
}

void ThemeElement::UpdateColor() {
    if (!elementImage) elementImage = sceneObject().getComponent<engine::Image>();
    engine::Image* img = elementImage.get();
    ThemeController* controller = ThemeController::instance.get();
    if (!img || !controller || !controller->themeColor) return;
    const LevelInfo& theme = *controller->themeColor;
    // The theme supplies only the colour; the image's own transparency is saved here and put back
    // after the switch.
    float alpha = img->color.a;
    switch (colorType) {
        case ColorType::BackColor:
            img->color = theme.backColor;
            break;
        case ColorType::TabColor:
            img->color = theme.tabColor;
            break;
        case ColorType::IconColor:
            img->color = theme.iconColor;
            break;
        default:
            break;
    }
    img->color.a = alpha;
}
