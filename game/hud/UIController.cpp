/*
 * Runs a level's HUD from before the start to the result screen. start() picks out the end-of-run
 * screens, fills the counters and listens to the refill timer; startLevel() begins the playing
 * layout; update() keeps the countdown, the end screens and the item bar current; endLevel() takes
 * the outcome from the GameManager and starts the result routine. Counter, layout and result work
 * is passed to HudItems, a bundle of references to this object's fields that hud() builds for each
 * call. The GameManager is looked up when needed and may be absent.
 */
#include "game/hud/UIController.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/audio/AudioSource.h"
#include "engine/core/RectTransform.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/hud/HudItems.h"
#include "game/level/CubeController.h"
#include "game/level/GameManager.h"
#include "game/level/PracticeRun.h"
#include "game/progress/CubeRefillTimer.h"
#include "game/progress/ItemData.h"
#include "game/progress/PlayerPrefKeys.h"
#include "game/replay/ReplayFeed.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsController.h"

TONVIA_COMPONENT(UIController);

// Filled here because HudItems only refers to the curves, and running tweens read them from this
// object.
UIController::UIController() : bumpCurve(HudItems::makeBumpCurve()), easeCurve(HudItems::makeEaseCurve()) {}

void UIController::describe(engine::TypeBuilder<UIController>& t) {
    // myClass and the two curves are not registered, as they are set up in code. The ops make the
    // handlers callable by name, so they cannot count on being reached only from the button meant
    // for them.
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
        .field("refillNextText", &UIController::refillNextText)
        .field("completeHeading", &UIController::completeHeading)
        .field("deathHeading", &UIController::deathHeading)
        .field("itemsBar", &UIController::itemsBar)
        .field("practiceBtn", &UIController::practiceBtn)
        .field("practiceChooser", &UIController::practiceChooser)
        .field("practiceChoices", &UIController::practiceChoices)
        .op("onClick_Practice", &UIController::onClick_Practice)
        .op("onClick_PracticeFrom", &UIController::onClick_PracticeFrom)
        .op("onClick_ClosePractice", &UIController::onClick_ClosePractice)
        .op("RefreshItems", &UIController::RefreshItems)
        .op("startLevel", &UIController::startLevel)
        .op("onClick_WatchCubeAd", &UIController::onClick_WatchCubeAd)
        .op("CubeUsed", &UIController::CubeUsed)
        .op("HeartUsed", &UIController::HeartUsed)
        .op("endLevel", &UIController::endLevel);
}

// Static, so it belongs to no single HUD: one created while the game is paused sees the pause too.
bool UIController::paused_ = false;

void UIController::setPaused(bool paused) {
    paused_ = paused;
    // With no manager or HUD at hand only the flag changes, and a HUD's next update() applies it.
    if (GameManager::instance)
        if (UIController* hud = GameManager::instance->uiManager()) hud->showItemsBar();
}

void UIController::showItemsBar() {
    if (!itemsBar) return;
    const bool over = GameManager::instance && GameManager::instance->IsGameOver();
    // running_ stays true once a run has started, so after a death or a finish it is the game-over
    // test that brings the bar back.
    const bool show = !running_ || over || paused_;
    // This runs every frame, so the object is touched only when its state has to change.
    if (itemsBar->activeSelf() != show) itemsBar->setActive(show);
}

void UIController::start() {
    // Has to come before any end-of-run screen opens, because screens are sorted by whether they
    // are usable at this moment.
    guardEndScreens();
    RefreshItems();
    if (GameManager::instance) player = GameManager::instance->player;
    refiller = engine::World::current().findObjectOfType<CubeRefillTimer>();
    if (refiller) {
        // The timer's listener holds a handle, not a bare pointer, so a reward given after this
        // HUD has gone does nothing here.
        engine::Ref<UIController> self(this);
        refiller->onRewardGiven.addListener([self] {
            if (self) self->RefreshItems();
        });
    }
}

void UIController::guardEndScreens() {
    endScreens_.clear();
    for (engine::FocusScope* s : engine::World::current().findObjectsOfType<engine::FocusScope>(true)) {
        // A screen usable already serves the start or the run itself and keeps its own settings.
        if (s->isLive()) continue;
        // Only ever lengthens the delay: 0.5 becomes 1.0, while a scope set to 2.0 keeps it.
        s->pressDelay = std::max(s->pressDelay, kEndScreenPressDelay);
        s->showFocusFirst = true;
        // Recorded as not live, so the first frame on which the screen is usable counts as a
        // change in update().
        endScreens_.push_back({s, false});
    }
}

void UIController::onClick_WatchCubeAd() {
    if (!AdsManager::instance) {
        engine::Log::warning("UIController: no AdsManager; no advert to watch");
        return;
    }
    engine::Ref<UIController> self(this);
    // The answer comes later, when objects may have gone, so the callback looks up the HUD, the
    // ads manager and the GameManager again instead of keeping pointers.
    AdsManager::instance->ShowRewardedAd([self] {
        UIController* hud = self.get();
        if (!hud) return;
        // The count is read when the reward arrives, so a cube refilled during the advert is kept:
        // 0 at the start and 1 by the end gives 6. It is stored before startLevel() below, so the
        // run starts with the new cubes.
        engine::PreferenceStore::current().setInt(PlayerPrefKeys::CUBES, ItemData::cubeQty() + kAdCubes);
        if (AdsManager::instance)
            if (auto* a = AdsManager::instance->sceneObject().getComponent<AnalyticsController>())
                a->LogRewardedAdWatched("Cube");
        hud->RefreshItems();
        // The start was pressed already (its control hid itself): the run starts now.
        if (GameManager* gm = GameManager::instance.get()) {
            if (gm->refillPanel) gm->refillPanel->setActive(false);
            gm->startLevel();
        }
    });
}

void UIController::update() {
    // Written only while the card is on show. An empty or missing countdown clears the line, so no
    // half sentence is left standing.
    if (engine::Text* next = refillNextText.get(); next && next->sceneObject().activeInHierarchy()) {
        const CubeRefillTimer* r = refiller.get();
        const engine::Text* countdown = r ? r->timerTxt.get() : nullptr;
        next->setText(countdown && !countdown->text().empty() ? "Next cube in " + countdown->text() : "");
    }
    for (Guarded& g : endScreens_) {
        engine::FocusScope* s = g.scope.get();
        const bool live = s && s->isLive();
        // Marks a screen once, on the change from not usable to usable. One that closes and opens
        // again is marked again, and a scope that has gone counts as not usable.
        if (live && !g.live) s->markShown();
        g.live = live;
    }
    // Checked each frame because nothing calls this class at the moment the game is over.
    showItemsBar();
}

HudItems UIController::hud() {
    // The values are matched to HudItems' members by position. Many neighbours have the same type,
    // so two in the wrong order would still build and drive the wrong text or object.
    return HudItems{
        *this,       myClass,    items,     score,     backBtn,   cubeText1,   cubeText2,
        heartText1,  heartText2, deadPanel, starText,  coinText,  percentText, percentage,
        percentFill, Buttons,    starImgs,  starBeeps, bumpCurve, easeCurve,   continueRequested_};
}

void UIController::RefreshItems() { hud().RefreshItems(); }

void UIController::startLevel() {
    running_ = true;
    hud().startLevel();
    showItemsBar();
}

void UIController::CubeUsed() { hud().CubeUsed(); }

void UIController::HeartUsed() {
    // The mark is set only when a heart was really spent. It is static and so outlives this scene;
    // EventCues reads it after the reload to play the revival.
    if (hud().HeartUsed()) GameManager::IsCheckpointTaken = true;
}

engine::Routine UIController::coinComplete() {
    return HudItems::celebrate(this, &myClass, coinText1, coinTick);
}

engine::Routine UIController::starComplete() {
    return HudItems::celebrate(this, &myClass, starText1, starTick);
}

void UIController::endLevel() {
    GameManager* gm = GameManager::instance.get();
    // With no manager the run counts as 0 % and no record, which shows the death heading.
    const auto [high, pct] = gm ? gm->GetLevelStats() : std::pair<bool, int>{false, 0};
    // Stored before the result routine starts, because the count-up and the review test read this
    // field through HudItems.
    percentage = pct;
    // A finish always counts 100 %; anything less ended in a fall or a crash.
    if (completeHeading) completeHeading->setActive(pct >= 100);
    if (deathHeading) deathHeading->setActive(pct < 100);
    // A practice run offers its own start again on RESTART; a replay offers nothing to practise.
    if (practiceBtn) practiceBtn->setActive(!PracticeRun::active() && !ReplayFeed::active());
    hud().showResult(gm ? gm->levelCoinTxt.get() : nullptr, gm ? gm->levelStartTxt.get() : nullptr);
    engine::RoutineScheduler::current().start(*this, levelResult(high));
}

engine::Routine UIController::levelResult(bool _isHighScore) {
    // The stars are asked for about a second after the routine starts, so the manager is looked up
    // then; if it has gone, the result shows none.
    return HudItems::levelResult(hud(), _isHighScore, [] {
        return GameManager::instance ? GameManager::instance->levelStarsEarned : 0;
    });
}

namespace {
// Read afresh on each call, so the chooser and the check on the choice go by the same record.
std::vector<int> crownsReached() {
    return PracticeRun::reached(
        engine::PreferenceStore::current().getString(PlayerPrefKeys::CUR_LEVEL_KEY, ""));
}
}  // namespace

void UIController::onClick_Practice() {
    const std::vector<int> reached = crownsReached();
    for (std::size_t i = 0; i < practiceChoices.size(); ++i) {
        // The index is the crown number, and 0 is the start, which is always offered. With crowns
        // 1 and 3 reached, choices 0, 1 and 3 show and 2 is hidden.
        if (engine::SceneObject* choice = practiceChoices[i].get())
            choice->setActive(i == 0 || std::find(reached.begin(), reached.end(), int(i)) != reached.end());
    }
    if (practiceChooser) practiceChooser->setActive(true);
}

void UIController::onClick_PracticeFrom(int crown) {
    if (crown < 0) return;
    if (crown > 0) {
        // Checked again here, not just by hiding choices, so a crown that has not been reached
        // does nothing however the call was made.
        const std::vector<int> reached = crownsReached();
        if (std::find(reached.begin(), reached.end(), crown) == reached.end()) return;
    }
    if (practiceChooser) practiceChooser->setActive(false);
    // The order matters: the replay ends and the practice run is set up before the restart, so the
    // reloaded level finds it in place.
    ReplayFeed::stop();
    PracticeRun::begin(crown);
    if (GameManager* gm = GameManager::instance.get()) gm->onClick_RestartLevel();
}

void UIController::onClick_ClosePractice() {
    if (practiceChooser) practiceChooser->setActive(false);
}
