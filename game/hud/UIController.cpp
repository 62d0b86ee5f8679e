#include "game/hud/UIController.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/RectTransform.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/math/Random.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/time/Clock.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGroup.h"
#include "game/level/CubeController.h"
#include "game/level/GameManager.h"
#include "game/progress/CubeRefillTimer.h"
#include "game/progress/ItemData.h"
#include "game/progress/PlayerPrefKeys.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsController.h"
#include "game/services/ReviewController.h"
#include "game/frontend/SceneLoader.h"

TONVIA_COMPONENT(UIController);

namespace {

using engine::Vector2;
using engine::Vector3;

constexpr float kSlideTime = 0.4f;
constexpr float kScoreDelay = 0.5f;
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
    return i >= 0 && i < int(list.size()) ? list[std::size_t(i)].get() : nullptr;
}

engine::AnimationCurve flatCurve(std::initializer_list<std::pair<float, float>> keys) {
    std::vector<engine::Keyframe> out;
    for (auto [time, value] : keys) out.push_back({time, value, 0, 0});
    return engine::AnimationCurve(std::move(out));
}

}  // namespace

UIController::UIController()
    : bumpCurve(flatCurve({{0, 0}, {0.5f, 1}, {1, 0}})),
      easeCurve(flatCurve({{0, 0}, {0.33f, 0.25f}, {0.66f, 0.75f}, {1, 1}})) {}

void UIController::describe(engine::TypeBuilder<UIController>& t) {
    t.field("items", &UIController::items)
        .field("score", &UIController::score)
        .field("backBtn", &UIController::backBtn)
        .field("cubeText1", &UIController::cubeText1)
        .field("cubeText2", &UIController::cubeText2)
        .field("heartText1", &UIController::heartText1)
        .field("heartText2", &UIController::heartText2)
        .field("deadPanel", &UIController::deadPanel)
        .field("starText", &UIController::starText)
        .field("starText1", &UIController::starText1)
        .field("starTick", &UIController::starTick)
        .field("coinText", &UIController::coinText)
        .field("coinText1", &UIController::coinText1)
        .field("coinTick", &UIController::coinTick)
        .field("percentText", &UIController::percentText)
        .field("player", &UIController::player)
        .field("percentage", &UIController::percentage)
        .field("percentFill", &UIController::percentFill)
        .field("Buttons", &UIController::Buttons)
        .field("starImgs", &UIController::starImgs)
        .field("starBeeps", &UIController::starBeeps)
        .field("refiller", &UIController::refiller)
        .field("completeHeading", &UIController::completeHeading)
        .field("deathHeading", &UIController::deathHeading)
        .op("RefreshItems", &UIController::RefreshItems)
        .op("startLevel", &UIController::startLevel)
        .op("CubeUsed", &UIController::CubeUsed)
        .op("HeartUsed", &UIController::HeartUsed)
        .op("endLevel", &UIController::endLevel);
}

void UIController::start() {
    RefreshItems();
    if (GameManager::instance) player = GameManager::instance->player;
    refiller = engine::World::current().findObjectOfType<CubeRefillTimer>();
    if (refiller) {
        engine::Ref<UIController> self(this);
        refiller->onRewardGiven.addListener([self] {
            if (self) self->RefreshItems();
        });
    }
}

void UIController::RefreshItems() {
    const std::string cubes = std::to_string(ItemData::cubeQty());
    const std::string hearts = std::to_string(ItemData::heartQty());
    setText(cubeText1, cubes);
    setText(cubeText2, cubes);
    setText(heartText1, hearts);
    setText(heartText2, hearts);
}

void UIController::slide(engine::SceneObject* obj, float x, float y, float duration, float delay,
                         const engine::AnimationCurve* curve) {
    if (!obj) return;
    auto* rect = obj->transformAs<engine::RectTransform>();
    if (!rect) return;
    engine::RoutineScheduler::current().start(
        *this, myClass.LerpPos2D(obj, rect->anchoredPosition(), Vector2(x, y), duration, delay, curve));
}

void UIController::startLevel() {
    slide(backBtn.get(), kBackBtnPlaying.x, kBackBtnPlaying.y, kSlideTime, 0, nullptr);
    slide(items.get(), kItemsPlaying.x, kItemsPlaying.y, kSlideTime, 0, nullptr);
    slide(score.get(), kScorePlaying.x, kScorePlaying.y, kSlideTime, kScoreDelay, nullptr);
}

void UIController::CubeUsed() {
    const int left = ItemData::cubeQty() - 1;
    auto& prefs = engine::PreferenceStore::current();
    prefs.setInt(PlayerPrefKeys::CUBES, left);
    setText(cubeText1, std::to_string(left));
    setText(cubeText2, std::to_string(left));
    if (AnalyticsController* a = analytics()) a->LogItemUsed("Cube");
    // The refill period starts when the last cube is spent.
    if (left <= 0) {
        const auto ticks =
            static_cast<std::uint64_t>(std::max<std::int64_t>(engine::Clock::current().ticks(), 0));
        prefs.setString(PlayerPrefKeys::CUBE_TIMER, std::to_string(ticks));
    }
}

void UIController::HeartUsed() {
    // The reload takes a moment; a second press meanwhile must not spend a second heart.
    if (continueRequested_) return;
    const int hearts = ItemData::heartQty();
    if (hearts <= 0) return;
    continueRequested_ = true;
    if (AnalyticsController* a = analytics()) a->LogItemUsed("Heart");
    engine::PreferenceStore::current().setInt(PlayerPrefKeys::HEARTS, hearts - 1);
    setText(heartText1, std::to_string(hearts - 1));
    setText(heartText2, std::to_string(hearts - 1));
    if (SceneLoader::instance)
        SceneLoader::instance->loadScene(engine::SceneManager::instance().activeScene().name());
    GameManager::IsCheckpointTaken = true;
}

engine::Routine UIController::celebrate(engine::Ref<UIController> self, engine::Ref<engine::Text> counter,
                                        engine::Ref<engine::RectTransform> tick) {
    co_await engine::seconds(kCelebrateDelay);
    if (!self) co_return;
    const Vector3 tickScale = tick ? tick->localScale() : Vector3::zero();
    if (counter) {
        engine::SceneObject* text = &counter->sceneObject();
        engine::RoutineScheduler::current().start(
            *self, self->myClass.LerpScale2D(text, text->transform().localScale(), Vector3::zero(),
                                             kSlideTime, 0, nullptr));
    }
    co_await engine::seconds(kSlideTime);
    if (!self || !tick) co_return;
    engine::RoutineScheduler::current().start(
        *self,
        self->myClass.LerpScale2D(&tick->sceneObject(), tickScale, Vector3::one(), kSlideTime, 0, nullptr));
}

engine::Routine UIController::coinComplete() { return celebrate(this, coinText1, coinTick); }

engine::Routine UIController::starComplete() { return celebrate(this, starText1, starTick); }

void UIController::endLevel() {
    GameManager* gm = GameManager::instance.get();
    const auto [high, pct] = gm ? gm->GetLevelStats() : std::pair<bool, int>{false, 0};
    percentage = pct;
    // A finish always counts 100 %; anything less ended in a fall or a crash.
    if (completeHeading) completeHeading->setActive(pct >= 100);
    if (deathHeading) deathHeading->setActive(pct < 100);
    slide(score.get(), kScoreResult.x, kScoreResult.y, kSlideTime, 0, nullptr);
    if (gm) {
        if (gm->levelCoinTxt) setText(coinText, gm->levelCoinTxt->text());
        if (gm->levelStartTxt) setText(starText, gm->levelStartTxt->text());
    }
    engine::RoutineScheduler::current().start(*this, levelResult(high));
}

engine::Routine UIController::levelResult(bool _isHighScore) {
    co_await engine::seconds(kPanelDelay);
    if (deadPanel) {
        if (auto* group = deadPanel->getComponent<engine::UiGroup>()) {
            group->setAlpha(1);
            group->setBlocksRaycasts(true);
            group->setInteractable(true);
        }
    }
    co_await engine::seconds(kStarsDelay);
    engine::RoutineScheduler::current().start(*this, starsAndPercentage());
    if (percentage >= 100 && (_isHighScore || engine::Random::global().range(0, 100) < kReviewChances)) {
        if (ReviewController* r = review()) r->AskForReview();
    }
}

void UIController::popStar(int k) {
    if (engine::AudioSource* beep = at(starBeeps, k)) beep->play();
    engine::SceneObject* img = at(starImgs, k);
    if (!img) return;
    img->setActive(true);
    engine::RoutineScheduler::current().start(
        *this,
        myClass.LerpScale2D(img, img->transform().localScale(), kStarPopScale, kStarPopTime, 0, &bumpCurve));
}

engine::Routine UIController::starsAndPercentage() {
    const int stars =
        std::clamp(GameManager::instance ? GameManager::instance->levelStarsEarned : 0, 0, kMaxStars);
    if (stars > 0) {
        co_await engine::seconds(kFirstStarDelay);
        popStar(0);
        for (int k = 1; k < stars; ++k) {
            co_await engine::seconds(kNextStarDelay);
            popStar(k);
        }
        co_await engine::seconds(kCountUpDelay);
    }
    const int last = std::clamp(percentage, 0, 100);
    for (int i = 0; i <= last; ++i) {
        setText(percentText, std::to_string(i) + "%");
        if (percentFill) percentFill->setFillAmount(float(i) / 100.0f);
        if (i == last) {
            slide(Buttons.get(), kButtonsResult.x, kButtonsResult.y, kResultSlideTime, kResultSlideDelay,
                  &easeCurve);
            slide(items.get(), kItemsResult.x, kItemsResult.y, kResultSlideTime, kResultSlideDelay,
                  &easeCurve);
        }
        co_await engine::nextFrame();
    }
}
