/*
 * Holds the current theme across scene changes and runs the registered callbacks on request.
 * Assigning themeColor notifies nobody, so set it first and then call UpdateTheme.
 */
#include "game/frontend/ThemeController.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "game/frontend/LevelInfo.h"

TONVIA_COMPONENT(ThemeController);

engine::Ref<ThemeController> ThemeController::instance;

// Ids start at 1 and are not reused, which lets ThemeElement keep 0 for "not registered".
int ThemeController::OnThemeChange::add(std::function<void()> fn) {
    entries_.emplace_back(next_, std::move(fn));
    return next_++;
}

void ThemeController::OnThemeChange::remove(int id) {
    std::erase_if(entries_, [id](const auto& e) { return e.first == id; });
}

void ThemeController::OnThemeChange::invoke() const {
    // A callback may disable an element and so change the list; walk a copy.
    auto copy = entries_;
    // A callback removed during this walk is still called in it, because the copy holds it.
    for (auto& [id, fn] : copy) fn();
}

void ThemeController::describe(engine::TypeBuilder<ThemeController>& t) {
    t.field("themeColor", &ThemeController::themeColor)
        .property("listenerCount", &ThemeController::listenerCount, nullptr)
        .op("UpdateTheme", &ThemeController::UpdateTheme);
}

void ThemeController::awake() {
    if (instance && instance.get() != this) {
        engine::destroy(&sceneObject());
        return;
    }
    instance = this;
    engine::dontDestroyOnLoad(&sceneObject());
}

void ThemeController::onDestroy() {
    // A rejected duplicate is destroyed as well and must leave the first controller's reference in
    // place.
    if (instance.get() == this) instance.reset();
}

void ThemeController::UpdateTheme() { onThemeChange.invoke(); }
