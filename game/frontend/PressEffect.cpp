/*
 * Lets a button's press pulse through unless the reduced-motion preference is 1, reading it afresh
 * on each call.
 */
#include "game/frontend/PressEffect.h"

#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "game/frontend/AccessibilitySettings.h"

void PressEffect::install() { engine::Button::pressEffectAllowed = &PressEffect::allowed; }

bool PressEffect::allowed() {
    return engine::PreferenceStore::current().getInt(AccessibilitySettings::kReducedMotionKey, 0) != 1;
}
