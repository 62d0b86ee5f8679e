/*
 * Converts the safe area from pixels into anchor fractions and applies them to the object's UI
 * rectangle in awake(). The area comes from safeAreaSource when one is set, otherwise it is the
 * full screen.
 */
#include "korvex/SafeSpaceAdaption.h"

#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/platform/Screen.h"

namespace KorvexUtils {

TONVIA_COMPONENT(SafeSpaceAdaption);

std::function<SafeSpaceAdaption::PixelRect()> SafeSpaceAdaption::safeAreaSource;

SafeSpaceAdaption::PixelRect SafeSpaceAdaption::screenSafeArea() {
    if (safeAreaSource) return safeAreaSource();
    return {0, 0, float(engine::Screen::width()), float(engine::Screen::height())};
}

void SafeSpaceAdaption::describe(engine::TypeBuilder<SafeSpaceAdaption>& t) {
    t.field("minAnchor", &SafeSpaceAdaption::minAnchor).field("maxAnchor", &SafeSpaceAdaption::maxAnchor);
}

void SafeSpaceAdaption::awake() {
    rectTransform = sceneObject().transformAs<engine::RectTransform>();
    safeArea = screenSafeArea();
    const float W = float(engine::Screen::width()), H = float(engine::Screen::height());
    // The sizes are divisors below, so a zero width or height stops here with the anchors
    // untouched.
    if (!rectTransform || W <= 0 || H <= 0) {
        engine::Log::error("SafeSpaceAdaption on '" + sceneObject().path() +
                           "': needs a UI rectangle and a screen");
        return;
    }
    // On a 1000 by 2000 screen, an area at y 100 that is 1000 wide and 1800 high gives anchors (0,
    // 0.05) and (1, 0.95).
    minAnchor = {safeArea.x / W, safeArea.y / H};
    maxAnchor = {(safeArea.x + safeArea.width) / W, (safeArea.y + safeArea.height) / H};
    rectTransform->setAnchorMin(minAnchor);
    rectTransform->setAnchorMax(maxAnchor);
}

}  // namespace KorvexUtils
