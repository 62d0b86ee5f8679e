/*
 * Drives the settings page: each handler changes one choice, writes it to the preference store and
 * updates its label. The quality level also goes to the renderer and the telemetry bridge, and is
 * held in statics, so it is shared by every instance. start() fills the labels from the stored
 * values and reapplies the stored quality through the same path as a press. The sync offset is
 * written only through storeSync(), which keeps it in range.
 */
#include "game/frontend/changeGraphics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/SceneObject.h"
#include "engine/core/StaticRegistry.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/QualityState.h"
#include "engine/ui/Text.h"
#include "game/frontend/TelemetryBridge.h"
#include "game/progress/PlayerPrefKeys.h"

TONVIA_COMPONENT(changeGraphics);

std::int32_t changeGraphics::quality = 0;
bool changeGraphics::isHigh = false;

namespace {
constexpr int kSettingsDefaultQuality = 1;

void registerStatics() {
    engine::StaticRegistry::field("changeGraphics.quality", &changeGraphics::quality);
    engine::StaticRegistry::field("changeGraphics.isHigh", &changeGraphics::isHigh);
    engine::StaticRegistry::op("changeGraphics.formatSync", &changeGraphics::formatSync);
}
}  // namespace
TONVIA_STATICS(changeGraphics, registerStatics);

void changeGraphics::describe(engine::TypeBuilder<changeGraphics>& t) {
    t.field("graphicTxt", &changeGraphics::graphicTxt)
        .field("syncText", &changeGraphics::syncText)
        .field("guideText", &changeGraphics::guideText)
        .field("isFullScreen", &changeGraphics::isFullScreen)
        .field("fullScreenTxt", &changeGraphics::fullScreenTxt)
        .op("changeGraphic", &changeGraphics::changeGraphic)
        .op("onClick_ChangeSync", &changeGraphics::onClick_ChangeSync)
        .op("onClick_ResetSync", &changeGraphics::onClick_ResetSync)
        .op("onClick_ChangeGuides", &changeGraphics::onClick_ChangeGuides)
        .op("setFullScreen", &changeGraphics::setFullScreen);
}

// The index is tested against both ends before the table is read, so -1 or 4 gives an empty
// string.
std::string changeGraphics::qualityLabel(int index) {
    static const char* const kLabels[] = {"Low", "Medium", "High", "Ultra"};
    return index >= 0 && index < 4 ? kLabels[index] : "";
}

std::string changeGraphics::formatSync(float seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(seconds));
    std::string s = buf;
    // A small negative offset such as -0.004 rounds to "-0.00", so the sign is removed after
    // formatting, once the rounding is known.
    if (s == "-0.00") s = "0.00";
    return s;
}

float changeGraphics::storeSync(float seconds) {
    // Infinity and NaN become 0 before the clamp, since NaN compares false with both bounds and
    // would pass through it. A stored 4.95 with a step of 0.1 ends at 5.
    float v = std::clamp(std::isfinite(seconds) ? seconds : 0.0f, -kSyncBound, kSyncBound);
    engine::PreferenceStore::current().setFloat(PlayerPrefKeys::SYNC, v);
    for (changeGraphics* page : engine::World::current().findObjectsOfType<changeGraphics>(true))
        if (page->syncText) page->syncText->setText(formatSync(v));
    return v;
}

void changeGraphics::start() {
    if (fullScreenTxt) fullScreenTxt->setText(isFullScreen ? "FullScreen: ON" : "FullScreen: OFF");
    auto& prefs = engine::PreferenceStore::current();
    if (syncText) syncText->setText(formatSync(prefs.getFloat(PlayerPrefKeys::SYNC, 0)));
    // The label tells the truth from the first look, not only after a press.
    if (guideText) guideText->setText(prefs.getInt(PlayerPrefKeys::GUIDES, 1) == 1 ? "Show" : "Hide");
    // A stored index the page does not know wraps round to Low, which is then stored.
    const int stored = prefs.getInt(PlayerPrefKeys::QUALITY, kSettingsDefaultQuality);
    // changeGraphic() steps up before it applies, so the level is set one below the wanted one: a
    // stored 2 becomes 1 here and is applied as 2, High. With nothing stored, the default 1 comes
    // out as Medium.
    quality = stored >= 0 && stored <= 3 ? stored - 1 : -1;
    changeGraphic();
}

// Moves to the next level and wraps from Ultra to Low: 3 becomes 4, then 0. The wrap must come
// first, because the label, isHigh, the renderer and the stored value all take the result.
void changeGraphics::changeGraphic() {
    ++quality;
    if (quality >= 4 || quality < 0) quality = 0;
    if (graphicTxt) graphicTxt->setText(qualityLabel(quality));
    isHigh = quality >= 2;
    engine::QualityState::setLevel(quality);
    engine::PreferenceStore::current().setInt(PlayerPrefKeys::QUALITY, quality);
    // The bridge counts levels from 1, so Low, 0 here, is sent as 1.
    TelemetryBridge::UpdateTuner(quality + 1);
}

void changeGraphics::onClick_ChangeSync(float val) {
    float stored = engine::PreferenceStore::current().getFloat(PlayerPrefKeys::SYNC, 0);
    // Adds to the stored offset, not to the label, whose two decimals have lost the finer part.
    storeSync(stored + val);
}

// The steps are float additions from wherever a calibration left the offset, so they may never
// land on zero again; this puts it back there.
void changeGraphics::onClick_ResetSync() { storeSync(0); }

void changeGraphics::onClick_ChangeGuides() {
    auto& prefs = engine::PreferenceStore::current();
    // A missing value reads as 1, the same default start() uses, so the first press hides the
    // guides.
    if (prefs.getInt(PlayerPrefKeys::GUIDES, 1) == 1) {
        prefs.setInt(PlayerPrefKeys::GUIDES, 0);
        if (guideText) guideText->setText("Hide");
    } else {
        prefs.setInt(PlayerPrefKeys::GUIDES, 1);
        if (guideText) guideText->setText("Show");
    }
}

void changeGraphics::setFullScreen() {
    isFullScreen = !isFullScreen;
    engine::Screen::setFullScreen(isFullScreen);
    // The label shows what the screen reports after the request, not the flag that was just
    // flipped.
    if (fullScreenTxt)
        fullScreenTxt->setText(engine::Screen::fullScreen() ? "FullScreen: ON" : "FullScreen: OFF");
}
