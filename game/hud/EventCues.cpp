/*
 * Turns changes in the run's counters into sounds and screen flashes. start() clears the flash and
 * cues a revival; update() compares the counters with those of the frame before, calls cue() where
 * they have moved on, then fades the flash. The cues share one flash colour and timer, so the last
 * cue of a frame decides what is seen.
 */
#include "game/hud/EventCues.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "game/frontend/AccessibilitySettings.h"
#include "game/level/CubeController.h"
#include "game/level/GameManager.h"

TONVIA_COMPONENT(EventCues);

namespace {

// The fourth number is the opacity a flash fades down from.
const engine::Color kTurn{1, 1, 1, 0.10f};
const engine::Color kGem{0.35f, 0.9f, 1, 0.22f};
const engine::Color kCrown{1, 0.84f, 0.25f, 0.32f};
const engine::Color kDeath{1, 0.2f, 0.25f, 0.5f};
const engine::Color kFinish{1, 0.9f, 0.5f, 0.45f};
const engine::Color kRevive{1, 1, 1, 0.5f};

}  // namespace

void EventCues::describe(engine::TypeBuilder<EventCues>& t) {
    t.field("turnSound", &EventCues::turnSound)
        .field("gemSound", &EventCues::gemSound)
        .field("crownSound", &EventCues::crownSound)
        .field("deathSound", &EventCues::deathSound)
        .field("finishSound", &EventCues::finishSound)
        .field("reviveSound", &EventCues::reviveSound)
        .field("flash", &EventCues::flash)
        .field("flashSeconds", &EventCues::flashSeconds);
}

void EventCues::start() {
    if (flash) flash->color = {1, 1, 1, 0};
    // A continue reloads the level with this flag up: the revival is this scene's first event.
    if (GameManager::IsCheckpointTaken) {
        ++counts_.revivals;
        cue(reviveSound.get(), kRevive);
    }
}

void EventCues::cue(engine::AudioSource* sound, engine::Color color) {
    if (sound) {
        sound->stop();
        sound->play();
    }
    // Reduced motion keeps the sound and drops the flash.
    if (engine::PreferenceStore::current().getInt(AccessibilitySettings::kReducedMotionKey, 0) == 1) return;
    flashColor_ = color;
    flashLeft_ = flashSeconds;
}

void EventCues::update() {
    GameManager* gm = GameManager::instance.get();
    CubeController* cube = gm ? gm->player.get() : nullptr;
    if (gm && cube) {
        // The first frame with both objects only records where the counters stand, so gems or
        // crowns already held by then play no cue.
        if (!started_) {
            started_ = true;
            turns_ = cube->turnLoop;
            gems_ = gm->coinsCollected;
            crowns_ = gm->starsCollected;
        }
        if (cube->turnLoop != turns_ && !ended_) ++counts_.turns, cue(turnSound.get(), kTurn);
        // Several gems in one frame make one sound but are all counted: going from 3 to 5 adds 2.
        // A falling counter is silent and just becomes the new mark.
        if (gm->coinsCollected > gems_) counts_.gems += gm->coinsCollected - gems_, cue(gemSound.get(), kGem);
        if (gm->starsCollected > crowns_)
            counts_.crowns += gm->starsCollected - crowns_, cue(crownSound.get(), kCrown);
        turns_ = cube->turnLoop;
        gems_ = gm->coinsCollected;
        crowns_ = gm->starsCollected;
        // ended_ stays set, so the end is cued once. Coming last, its flash replaces one set above
        // in the same frame.
        if (gm->IsGameOver() && !ended_) {
            ended_ = true;
            const bool finished = gm->levelPercentage >= 100;
            ++(finished ? counts_.finishes : counts_.deaths);
            cue(finished ? finishSound.get() : deathSound.get(), finished ? kFinish : kDeath);
        }
    }
    if (!flash) return;
    flashLeft_ = std::max(0.0f, flashLeft_ - engine::Time::unscaledDeltaTime());
    engine::Color c = flashColor_;
    // The opacity falls in step with the time left: a death with 0.15 of 0.3 seconds to go shows
    // 0.25. A zero length gives a clear image instead of a division by zero.
    c.a = flashSeconds > 0 ? flashColor_.a * flashLeft_ / flashSeconds : 0;
    flash->color = c;
}
