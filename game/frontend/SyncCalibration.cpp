/*
 * Turns a set of taps against a looping metronome into one sync offset. Presses arrive through
 * update or onClick_Light, Tap turns each into a signed distance in seconds from the nearest
 * click, and finish judges the set once tapsNeeded are in. An even set stores its median and ends
 * the measuring; an uneven one is dropped and collecting goes on. Because one press on the light
 * can reach both entry points, pressCounted_ and clickCountedFrame_ make it count once.
 */
#include "game/frontend/SyncCalibration.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/platform/KeyCode.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frontend/changeGraphics.h"

TONVIA_COMPONENT(SyncCalibration);

void SyncCalibration::describe(engine::TypeBuilder<SyncCalibration>& t) {
    t.field("metronome", &SyncCalibration::metronome)
        .field("beatInterval", &SyncCalibration::beatInterval)
        .field("tapsNeeded", &SyncCalibration::tapsNeeded)
        .field("maxSpread", &SyncCalibration::maxSpread)
        .field("statusText", &SyncCalibration::statusText)
        .field("countText", &SyncCalibration::countText)
        .field("resultText", &SyncCalibration::resultText)
        .field("beatLight", &SyncCalibration::beatLight)
        .property("measuring", &SyncCalibration::measuring, nullptr)
        .property("tapCount", &SyncCalibration::tapCount, nullptr)
        .property("lastMedian", &SyncCalibration::lastMedian, nullptr)
        .property("lastSpread", &SyncCalibration::lastSpread, nullptr)
        .op("Begin", &SyncCalibration::Begin)
        .op("Stop", &SyncCalibration::Stop)
        .op("Tap", &SyncCalibration::Tap)
        .op("onClick_Light", &SyncCalibration::onClick_Light);
}

SyncCalibration::Result SyncCalibration::Evaluate(std::vector<float> offsets) {
    Result r;
    if (offsets.empty()) return r;
    std::sort(offsets.begin(), offsets.end());
    std::size_t n = offsets.size();
    r.median = n % 2 ? offsets[n / 2] : (offsets[n / 2 - 1] + offsets[n / 2]) / 2;
    double mean = 0;
    for (float o : offsets) mean += o;
    mean /= static_cast<double>(n);
    double var = 0;
    for (float o : offsets) var += (o - mean) * (o - mean);
    r.spread = static_cast<float>(std::sqrt(var / static_cast<double>(n)));
    return r;
}

void SyncCalibration::onEnable() {
    // The press that opened the screen is not the first tap.
    enabledFrame_ = engine::Time::frameCount();
    Begin();
}

void SyncCalibration::onDisable() { Stop(); }

// Also serves as a restart: earlier taps are dropped, but last_ keeps the previous set's result
// until finish runs again.
void SyncCalibration::Begin() {
    offsets_.clear();
    measuring_ = true;
    if (engine::AudioSource* m = metronome.get()) {
        m->stop();
        m->play();
    }
    if (statusText) statusText->setText("Tap with every click");
    showCount();
}

void SyncCalibration::Stop() {
    measuring_ = false;
    if (engine::AudioSource* m = metronome.get()) m->stop();
}

void SyncCalibration::showCount() {
    if (countText) countText->setText(std::to_string(offsets_.size()) + " / " + std::to_string(tapsNeeded));
}

void SyncCalibration::update() {
    engine::AudioSource* m = metronome.get();
    // The light is brightest on the click and fades to a floor of 0.15. With a 0.5 second beat,
    // alpha is 0.7 at 0.05 seconds and reaches the floor near 0.14. This comes before the
    // measuring check, so the light follows the metronome even after a set is saved.
    if (beatLight && m && beatInterval > 0) {
        float phase = std::fmod(m->time(), beatInterval) / beatInterval;
        beatLight->color.a = m->isPlaying() ? std::max(0.15f, 1 - phase * 3) : 0.15f;
    }
    if (!measuring_) return;
    using engine::Input;
    using engine::KeyCode;
    if (engine::Time::frameCount() == enabledFrame_) return;
    // The mark has to last through the frame of the release, where the light's click uses it up.
    // Clearing it afterwards keeps a press that was let go elsewhere from swallowing a later
    // click.
    if (!Input::getMouseButton(0) && !Input::getMouseButtonUp(0)) pressCounted_ = false;
    // A press on the light is a tap when the button goes down, not when it is let go; a quick
    // click's release in the same poll has already counted it.
    if (pressOnLight() && clickCountedFrame_ != engine::Time::frameCount()) {
        Tap();
        pressCounted_ = true;
        // Leaving here keeps the same press from reaching the pointer check below.
        return;
    }
    bool key = Input::getKeyDown(KeyCode::Space) || Input::getKeyDown(KeyCode::Return) ||
               Input::getKeyDown(KeyCode::UpArrow);
    // A press on "Start over" or "Done" is that button's, not a beat.
    bool pointer = Input::tapped() && !overButton();
    if (key || pointer) Tap();
}

bool SyncCalibration::pressOnLight() const {
    if (!beatLight || !engine::Input::getMouseButtonDown(0)) return false;
    engine::SceneObject* hit = engine::EventSystem::current().raycast(engine::Input::mousePosition());
    // The ray may hit a child of the light, so the parents are searched too.
    for (engine::SceneObject* o = hit; o; o = o->parentObject())
        if (o == &beatLight->sceneObject()) return true;
    return false;
}

void SyncCalibration::onClick_Light() {
    // A press already counted in update only uses up its mark here. Otherwise this click counts,
    // and the stamped frame stops update from counting it again.
    if (pressCounted_) {
        pressCounted_ = false;
        return;
    }
    clickCountedFrame_ = engine::Time::frameCount();
    Tap();
}

bool SyncCalibration::overButton() const {
    if (!engine::Input::getMouseButtonDown(0)) return false;
    engine::SceneObject* hit = engine::EventSystem::current().raycast(engine::Input::mousePosition());
    return hit && hit->getComponentInParent<engine::Button>() != nullptr;
}

void SyncCalibration::Tap() {
    engine::AudioSource* m = metronome.get();
    if (!measuring_ || !m || beatInterval <= 0) return;
    // The platform stamps each press: step back from now to when it happened, so a tap is
    // placed finer than a frame. A press with no stamp (or none this frame) counts as now.
    double pressed = engine::Input::lastPressTime(), now = engine::Input::eventClock();
    // The lag falls back to 0 when a stamp is missing, lies in the future or is a whole beat old
    // or more.
    double lag = pressed > 0 && now > 0 && now >= pressed && now - pressed < beatInterval ? now - pressed : 0;
    // The distance to the nearest click: late taps positive, early ones negative.
    float phase = std::fmod(static_cast<float>(m->time() - lag), beatInterval);
    // Stepping back can cross the loop's start. With a 0.5 second beat, a time of 0.03 and a lag
    // of 0.05 give -0.02, which wraps to 0.48 and becomes an offset of -0.02, an early tap.
    // Offsets run from -0.25 up to, but not including, 0.25.
    if (phase < 0) phase += beatInterval;
    float offset = phase < beatInterval / 2 ? phase : phase - beatInterval;
    offsets_.push_back(offset);
    showCount();
    if (static_cast<std::int32_t>(offsets_.size()) >= tapsNeeded) finish();
}

void SyncCalibration::finish() {
    last_ = Evaluate(offsets_);
    char spread[64];
    std::snprintf(spread, sizeof spread, "Spread %d ms", static_cast<int>(std::lround(last_.spread * 1000)));
    // A spread equal to the limit still passes. With the default 0.04, a spread of 0.052 shows as
    // 52 ms and is refused.
    if (last_.spread > maxSpread) {
        if (statusText) statusText->setText("Taps too uneven, try again");
        if (resultText) resultText->setText(spread);
        // Straight into a new set: the metronome keeps going.
        offsets_.clear();
        showCount();
        return;
    }
    // The text shows the value storeSync returns, not the raw median. The metronome plays on after
    // saving until Stop is called.
    float stored = changeGraphics::storeSync(last_.median);
    measuring_ = false;
    if (statusText) statusText->setText("Saved");
    if (resultText) resultText->setText("Offset " + changeGraphics::formatSync(stored) + " s   " + spread);
}
