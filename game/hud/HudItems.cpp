/*
 * Moves the HUD's pieces, spends cubes and hearts and plays the end-of-run result for whichever
 * HUD lends its fields. Layout moves go through slide(), which starts a tween on the owning HUD.
 * The result is a chain: showResult() copies the counters, levelResult() reveals the panel and
 * starts starsAndPercentage(), which pops the stars, counts the percentage up, slides the buttons
 * in and only then lets them be pressed. Item counts live in the preference store, and the texts
 * are rewritten whenever a count is spent or refreshed.
 */
#include "game/hud/HudItems.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "engine/audio/AudioSource.h"
#include "engine/clock/Clock.h"
#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneObject.h"
#include "engine/data/SceneManager.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Random.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGroup.h"
#include "game/frontend/SceneLoader.h"
#include "game/motion/MyClass.h"
#include "game/progress/ItemData.h"
#include "game/progress/PlayerPrefKeys.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsController.h"
#include "game/services/ReviewController.h"

namespace {

using engine::Vector2;
using engine::Vector3;

constexpr float kSlideTime = 0.4f;
constexpr float kScoreDelay = 0.5f;
// Targets for slide(): startLevel() uses the Playing set, and the result sequence uses the Result
// set.
const Vector2 kBackBtnPlaying{-240, 323};
const Vector2 kItemsPlaying{-11, 54};
const Vector2 kScorePlaying{0, 315};
const Vector2 kScoreResult{0, 418};
const Vector2 kButtonsResult{0, -293};
const Vector2 kItemsResult{11, -40};

constexpr float kCelebrateDelay = 0.1f;
constexpr float kPanelDelay = 0.7f;
constexpr float kStarsDelay = 0.3f;
constexpr float kFirstStarDelay = 0.3f;
constexpr float kNextStarDelay = 0.5f;
constexpr float kCountUpDelay = 0.3f;
constexpr float kStarPopTime = 0.5f;
const Vector3 kStarPopScale{1.3f, 1.3f, 1};
constexpr float kResultSlideTime = 0.9f;
constexpr float kResultSlideDelay = 0.2f;
constexpr int kMaxStars = 3;
// A completed run that is no new record asks for a review 15 times in 100.
constexpr int kReviewChances = 15;

// The component is looked up on the ads manager's own object. Without a manager the result is
// null, so callers check it before use.
AnalyticsController* analytics() {
    return AdsManager::instance ? AdsManager::instance->sceneObject().getComponent<AnalyticsController>()
                                : nullptr;
}

ReviewController* review() {
    return AdsManager::instance ? AdsManager::instance->sceneObject().getComponent<ReviewController>()
                                : nullptr;
}

void setText(const engine::Ref<engine::Text>& t, const std::string& s) {
    if (t) t->setText(s);
}

template <class T>
T* at(const std::vector<engine::Ref<T>>& list, int i) {
    // An index outside the list gives null, so a HUD with fewer star images or beeps than stars
    // earned just skips the missing ones.
    return i >= 0 && i < int(list.size()) ? list[std::size_t(i)].get() : nullptr;
}

engine::AnimationCurve flatCurve(std::initializer_list<std::pair<float, float>> keys) {
    std::vector<engine::Keyframe> out;
    for (auto [time, value] : keys) out.push_back({time, value, 0, 0});
    return engine::AnimationCurve(std::move(out));
}

}  // namespace

engine::AnimationCurve HudItems::makeBumpCurve() { return flatCurve({{0, 0}, {0.5f, 1}, {1, 0}}); }

engine::AnimationCurve HudItems::makeEaseCurve() {
    return flatCurve({{0, 0}, {0.33f, 0.25f}, {0.66f, 0.75f}, {1, 1}});
}

void HudItems::RefreshItems() const {
    const std::string cubes = std::to_string(ItemData::cubeQty());
    const std::string hearts = std::to_string(ItemData::heartQty());
    setText(cubeText1, cubes);
    setText(cubeText2, cubes);
    setText(heartText1, hearts);
    setText(heartText2, hearts);
}

void HudItems::slide(engine::SceneObject* obj, float x, float y, float duration, float delay,
                     const engine::AnimationCurve* curve) const {
    if (!obj) return;
    // Only objects laid out by a RectTransform can slide; others are left where they are without a
    // message.
    auto* rect = obj->transformAs<engine::RectTransform>();
    if (!rect) return;
    // The starting point is read now, not when the delay is over, so a move made by something else
    // during the delay is not taken into account. The curve is handed on by pointer and has to
    // outlive the tween, which is why callers pass curves that belong to the HUD.
    engine::RoutineScheduler::current().start(
        owner, myClass.LerpPos2D(obj, rect->anchoredPosition(), Vector2(x, y), duration, delay, curve));
}

void HudItems::startLevel() const {
    slide(backBtn.get(), kBackBtnPlaying.x, kBackBtnPlaying.y, kSlideTime, 0, nullptr);
    slide(items.get(), kItemsPlaying.x, kItemsPlaying.y, kSlideTime, 0, nullptr);
    slide(score.get(), kScorePlaying.x, kScorePlaying.y, kSlideTime, kScoreDelay, nullptr);
}

void HudItems::CubeUsed() const {
    // Expects at least one cube in hand. The new count is worked out once and used for the store,
    // both texts and the refill check, so they agree.
    const int left = ItemData::cubeQty() - 1;
    auto& prefs = engine::PreferenceStore::current();
    prefs.setInt(PlayerPrefKeys::CUBES, left);
    setText(cubeText1, std::to_string(left));
    setText(cubeText2, std::to_string(left));
    if (AnalyticsController* a = analytics()) a->LogItemUsed("Cube");
    // The refill period starts when the last cube is spent.
    if (left <= 0) {
        // Clamped before the cast, because a negative tick count would wrap round to a huge
        // unsigned number.
        const auto ticks =
            static_cast<std::uint64_t>(std::max<std::int64_t>(engine::Clock::current().ticks(), 0));
        prefs.setString(PlayerPrefKeys::CUBE_TIMER, std::to_string(ticks));
    }
}

bool HudItems::HeartUsed() const {
    // The reload takes a moment; a second press meanwhile must not spend a second heart.
    if (continueRequested) return false;
    const int hearts = ItemData::heartQty();
    if (hearts <= 0) return false;
    // Set only after the heart check, so a press with no hearts left does not block a later one.
    // The flag belongs to the HUD and is not cleared here.
    continueRequested = true;
    if (AnalyticsController* a = analytics()) a->LogItemUsed("Heart");
    engine::PreferenceStore::current().setInt(PlayerPrefKeys::HEARTS, hearts - 1);
    setText(heartText1, std::to_string(hearts - 1));
    setText(heartText2, std::to_string(hearts - 1));
    if (SceneLoader::instance)
        SceneLoader::instance->loadScene(engine::SceneManager::instance().activeScene().name());
    return true;
}

engine::Routine HudItems::celebrate(engine::Ref<engine::Behaviour> hud, const MyClass* myClass,
                                    engine::Ref<engine::Text> counter,
                                    engine::Ref<engine::RectTransform> tick) {
    co_await engine::seconds(kCelebrateDelay);
    // myClass lives in the HUD, so it is only touched while the HUD is.
    if (!hud) co_return;
    // Read before the counter starts to shrink; the tick later grows from this scale to full size.
    // The counter shrinks from 0.1 to 0.5 seconds and the tick grows from 0.5 to 0.9.
    const Vector3 tickScale = tick ? tick->localScale() : Vector3::zero();
    if (counter) {
        engine::SceneObject* text = &counter->sceneObject();
        engine::RoutineScheduler::current().start(
            *hud, myClass->LerpScale2D(text, text->transform().localScale(), Vector3::zero(), kSlideTime, 0,
                                       nullptr));
    }
    co_await engine::seconds(kSlideTime);
    // Checked again after the wait, since the HUD or the tick may have gone in the meantime.
    if (!hud || !tick) co_return;
    engine::RoutineScheduler::current().start(
        *hud, myClass->LerpScale2D(&tick->sceneObject(), tickScale, Vector3::one(), kSlideTime, 0, nullptr));
}

void HudItems::showResult(const engine::Text* coinSource, const engine::Text* starSource) const {
    slide(score.get(), kScoreResult.x, kScoreResult.y, kSlideTime, 0, nullptr);
    if (coinSource) setText(coinText, coinSource->text());
    if (starSource) setText(starText, starSource->text());
}

engine::Routine HudItems::levelResult(HudItems hud, bool isHighScore, std::function<int()> stars) {
    co_await engine::seconds(kPanelDelay);
    if (hud.deadPanel) {
        // A panel without a ui group is left as it is, and the rest of the sequence still runs.
        if (auto* group = hud.deadPanel->getComponent<engine::UiGroup>()) {
            // Its buttons are used only once they have slid in (see starsAndPercentage).
            group->setAlpha(1);
            group->setBlocksRaycasts(true);
        }
    }
    co_await engine::seconds(kStarsDelay);
    // Started as a routine of its own and not awaited, so the review question below does not wait
    // for the stars and the count-up.
    engine::RoutineScheduler::current().start(hud.owner, starsAndPercentage(hud, std::move(stars)));
    // An unfinished run never asks. A finished one with a new record always passes this test, and
    // the random draw is made only for a finished run without a record.
    if (hud.percentage >= 100 && (isHighScore || engine::Random::global().range(0, 100) < kReviewChances)) {
        if (ReviewController* r = review()) r->AskForReview();
    }
}

void HudItems::popStar(int k) const {
    // Sound and image are independent: a star with no beep still pops, and one with no image still
    // beeps.
    if (engine::AudioSource* beep = at(starBeeps, k)) beep->play();
    engine::SceneObject* img = at(starImgs, k);
    if (!img) return;
    img->setActive(true);
    // bumpCurve is back at 0 by the end, so the star swells towards kStarPopScale at half time and
    // returns to the scale it had.
    engine::RoutineScheduler::current().start(
        owner,
        myClass.LerpScale2D(img, img->transform().localScale(), kStarPopScale, kStarPopTime, 0, &bumpCurve));
}

engine::Routine HudItems::starsAndPercentage(HudItems hud, std::function<int()> stars) {
    // A missing function counts as no stars, and any number is held to 0..3. With none, the star
    // waits are skipped and the count-up starts at once.
    const int count = std::clamp(stars ? stars() : 0, 0, kMaxStars);
    if (count > 0) {
        co_await engine::seconds(kFirstStarDelay);
        hud.popStar(0);
        for (int k = 1; k < count; ++k) {
            co_await engine::seconds(kNextStarDelay);
            hud.popStar(k);
        }
        co_await engine::seconds(kCountUpDelay);
    }
    const int last = std::clamp(hud.percentage, 0, 100);
    // Counts one per frame, so its length follows the frame rate: 100 % takes 101 frames, about
    // 1.7 seconds at 60 frames a second. The loop includes last, so a run of 0 % still passes
    // through once and gets its buttons.
    for (int i = 0; i <= last; ++i) {
        setText(hud.percentText, std::to_string(i) + "%");
        if (hud.percentFill) hud.percentFill->setFillAmount(float(i) / 100.0f);
        // The slides start on the frame that shows the final number; both run at the same pace and
        // arrive together.
        if (i == last) {
            hud.slide(hud.Buttons.get(), kButtonsResult.x, kButtonsResult.y, kResultSlideTime,
                      kResultSlideDelay, &hud.easeCurve);
            hud.slide(hud.items.get(), kItemsResult.x, kItemsResult.y, kResultSlideTime, kResultSlideDelay,
                      &hud.easeCurve);
        }
        co_await engine::nextFrame();
    }
    // The buttons take presses once they are in place, not while still sliding in from off screen.
    co_await engine::seconds(kResultSlideDelay + kResultSlideTime);
    // The one step in this sequence that makes the panel interactive; levelResult() only made it
    // visible and able to block raycasts. Leaving early would leave the buttons dead.
    if (hud.deadPanel)
        if (auto* group = hud.deadPanel->getComponent<engine::UiGroup>()) group->setInteractable(true);
}
