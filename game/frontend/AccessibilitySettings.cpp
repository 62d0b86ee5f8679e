#include "game/frontend/AccessibilitySettings.h"

#include <string>

#include "engine/core/TypeRegistry.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Text.h"
#include "game/level/ColourVision.h"
#include "game/replay/ReplayGhost.h"

TONVIA_COMPONENT(AccessibilitySettings);

void AccessibilitySettings::describe(engine::TypeBuilder<AccessibilitySettings>& t) {
    t.field("colourText", &AccessibilitySettings::colourText)
        .field("ghostText", &AccessibilitySettings::ghostText)
        .field("motionText", &AccessibilitySettings::motionText)
        .op("onClick_ColourVision", &AccessibilitySettings::onClick_ColourVision)
        .op("onClick_Ghost", &AccessibilitySettings::onClick_Ghost)
        .op("onClick_ReducedMotion", &AccessibilitySettings::onClick_ReducedMotion)
        .op("Refresh", &AccessibilitySettings::Refresh);
}

void AccessibilitySettings::start() { Refresh(); }

void AccessibilitySettings::onClick_ColourVision() {
    const int next = (int(ColourVision::current()) + 1) % 4;
    engine::PreferenceStore::current().setInt(ColourVision::kSettingKey, next);
    Refresh();
}

void AccessibilitySettings::onClick_Ghost() {
    auto& prefs = engine::PreferenceStore::current();
    prefs.setInt(ReplayGhost::kSettingKey, prefs.getInt(ReplayGhost::kSettingKey, 0) == 1 ? 0 : 1);
    Refresh();
}

void AccessibilitySettings::onClick_ReducedMotion() {
    auto& prefs = engine::PreferenceStore::current();
    prefs.setInt(kReducedMotionKey, prefs.getInt(kReducedMotionKey, 0) == 1 ? 0 : 1);
    Refresh();
}

void AccessibilitySettings::Refresh() {
    const auto& prefs = engine::PreferenceStore::current();
    if (colourText)
        colourText->setText(std::string("Colours: ") + ColourVision::kNames[int(ColourVision::current())]);
    if (ghostText)
        ghostText->setText(prefs.getInt(ReplayGhost::kSettingKey, 0) == 1 ? "Ghost: On" : "Ghost: Off");
    if (motionText)
        motionText->setText(prefs.getInt(kReducedMotionKey, 0) == 1 ? "Motion: Reduced" : "Motion: Full");
}
