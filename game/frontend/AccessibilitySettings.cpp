/*
 * Keeps the player's choices in the preference store and shows them as label text. The click
 * handlers for colours, ghost and motion write a new value and then call Refresh(), which rebuilds
 * the labels from what is stored. Remapping takes several frames: the click sets listenFrom_, and
 * update() then polls keys and pad buttons until one goes down. tapKey() and tapButton() check the
 * stored number on each read, so an out-of-range or reserved value counts as no choice.
 */
#include "game/frontend/AccessibilitySettings.h"

#include <string>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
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
        .field("keyText", &AccessibilitySettings::keyText)
        .op("onClick_RemapKey", &AccessibilitySettings::onClick_RemapKey)
        .op("Refresh", &AccessibilitySettings::Refresh);
}

void AccessibilitySettings::start() { Refresh(); }

void AccessibilitySettings::onClick_ColourVision() {
    // The remainder wraps the last palette back to the first: 2 gives 3, and 3 gives 4 % 4 = 0.
    const int next = (int(ColourVision::current()) + 1) % 4;
    engine::PreferenceStore::current().setInt(ColourVision::kSettingKey, next);
    Refresh();
}

void AccessibilitySettings::onClick_Ghost() {
    auto& prefs = engine::PreferenceStore::current();
    // Anything other than 1, including a setting not stored yet, counts as off, so the first click
    // stores 1.
    prefs.setInt(ReplayGhost::kSettingKey, prefs.getInt(ReplayGhost::kSettingKey, 0) == 1 ? 0 : 1);
    Refresh();
}

void AccessibilitySettings::onClick_ReducedMotion() {
    auto& prefs = engine::PreferenceStore::current();
    prefs.setInt(kReducedMotionKey, prefs.getInt(kReducedMotionKey, 0) == 1 ? 0 : 1);
    Refresh();
}

engine::KeyCode AccessibilitySettings::tapKey() {
    const int k = engine::PreferenceStore::current().getInt(kTapKeyKey, 0);
    const auto key = static_cast<engine::KeyCode>(k);
    // The range test is on the plain int because the store can hold any number. Escape and F11 are
    // refused here as well as in update(), so a value stored some other way cannot claim them.
    if (k <= 0 || k >= int(engine::KeyCode::Count) || key == engine::KeyCode::Escape ||
        key == engine::KeyCode::F11)
        return engine::KeyCode::None;
    return key;
}

namespace {
const char* padButtonName(engine::ControllerButton b) {
    switch (b) {
        case engine::ControllerButton::South:
            return "South";
        case engine::ControllerButton::East:
            return "East";
        case engine::ControllerButton::West:
            return "West";
        case engine::ControllerButton::North:
            return "North";
        case engine::ControllerButton::Start:
            return "Start";
        case engine::ControllerButton::Back:
            return "Back";
        case engine::ControllerButton::LeftShoulder:
            return "Left shoulder";
        case engine::ControllerButton::RightShoulder:
            return "Right shoulder";
        // update() names refused buttons with this too. East, Start and Back have their own cases,
        // so the ones left to fall through here are reported as the d-pad.
        default:
            return "d-pad";
    }
}
}  // namespace

bool AccessibilitySettings::padButtonAllowed(engine::ControllerButton b) {
    using B = engine::ControllerButton;
    return b == B::South || b == B::West || b == B::North || b == B::LeftShoulder || b == B::RightShoulder;
}

bool AccessibilitySettings::tapButton(engine::ControllerButton& out) {
    const int v = engine::PreferenceStore::current().getInt(kTapPadKey, 0);
    // Stored values are one higher than the enum so that 0 can mean no choice. A stored 1 is
    // enumerator 0, and a stored int(Other) is the last one before Other. On false, out is left
    // untouched.
    if (v <= 0 || v > int(engine::ControllerButton::Other)) return false;
    const auto b = static_cast<engine::ControllerButton>(v - 1);
    if (!padButtonAllowed(b)) return false;
    out = b;
    return true;
}

// Only arms the listening; update() does the capture. A click on frame 100 sets listenFrom_ to
// 101, so presses on frame 100 are ignored.
void AccessibilitySettings::onClick_RemapKey() {
    // The press that chose this button is not the new key.
    listenFrom_ = engine::Time::frameCount() + 1;
    if (keyText) keyText->setText("Press a key");
}

void AccessibilitySettings::update() {
    if (listenFrom_ < 0 || engine::Time::frameCount() < listenFrom_) return;
    // Starts at 1 because tapKey() reads 0 as no key. If several keys go down in one frame the
    // lowest code wins, and keys are looked at before pad buttons.
    for (int k = 1; k < int(engine::KeyCode::Count); ++k) {
        const auto key = static_cast<engine::KeyCode>(k);
        if (!engine::Input::getKeyDown(key)) continue;
        // Listening ends whether the key is taken or refused, so after a refusal the player has to
        // click remap again.
        listenFrom_ = -1;
        if (key == engine::KeyCode::Escape || key == engine::KeyCode::F11) {
            // The stored key is unchanged here, and without a Refresh() the refusal stays on the
            // label.
            if (keyText) keyText->setText(std::string(engine::keyCodeName(key)) + " is kept");
            return;
        }
        engine::PreferenceStore::current().setInt(kTapKeyKey, k);
        Refresh();
        return;
    }
    for (int b = 0; b < int(engine::ControllerButton::Other); ++b) {
        const auto button = static_cast<engine::ControllerButton>(b);
        if (!engine::Input::getPadButtonDown(button)) continue;
        listenFrom_ = -1;
        if (!padButtonAllowed(button)) {
            if (keyText) keyText->setText(std::string(padButtonName(button)) + " is kept");
            return;
        }
        // The + 1 matches the v - 1 in tapButton(). The tap key is stored separately, so choosing
        // a pad button does not replace it.
        engine::PreferenceStore::current().setInt(kTapPadKey, b + 1);
        Refresh();
        return;
    }
}

// Safe to call with some labels unset, since each is checked before use. It reads through tapKey()
// and tapButton(), so the label shows the choice after validation, not the raw number.
void AccessibilitySettings::Refresh() {
    if (keyText) {
        const engine::KeyCode k = tapKey();
        std::string label = k == engine::KeyCode::None ? std::string("Tap key: Space")
                                                       : "Tap key: " + std::string(engine::keyCodeName(k));
        // b has no value until tapButton() returns true, so it may be read only inside this
        // branch.
        if (engine::ControllerButton b; tapButton(b)) label += ", pad " + std::string(padButtonName(b));
        keyText->setText(label);
    }
    const auto& prefs = engine::PreferenceStore::current();
    if (colourText)
        colourText->setText(std::string("Colours: ") + ColourVision::kNames[int(ColourVision::current())]);
    if (ghostText)
        ghostText->setText(prefs.getInt(ReplayGhost::kSettingKey, 0) == 1 ? "Ghost: On" : "Ghost: Off");
    if (motionText)
        motionText->setText(prefs.getInt(kReducedMotionKey, 0) == 1 ? "Motion: Reduced" : "Motion: Full");
}
