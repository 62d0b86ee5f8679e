/*
 * Connects the older levels' HUD component to the same HudItems code that the current HUD uses,
 * but takes the run's figures from the legacy cube. start() fills the counters, finds the cube
 * through showPercentage and subscribes to the refill timer. The cube calls startup and end
 * actions on this component: CubeUsed() in its first running frame, endLevel() when a run is over.
 * endLevel() copies the cube's result, shows it and starts levelResult() on the scheduler.
 */
#include "game/legacy/UIManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/RectTransform.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/hud/HudItems.h"
#include "game/legacy/cube.h"
#include "game/legacy/showPercentage.h"
#include "game/progress/CubeRefillTimer.h"

namespace Tonvia_Old {

TONVIA_COMPONENT(UIManager);

// The curves are made here because every HudItems from hud() is given both.
UIManager::UIManager() : bumpCurve(HudItems::makeBumpCurve()), easeCurve(HudItems::makeEaseCurve()) {}

// These strings are the registered names; they do not follow a member that is renamed in C++.
void UIManager::describe(engine::TypeBuilder<UIManager>& t) {
    t.field("items", &UIManager::items)
        .field("score", &UIManager::score)
        .field("backBtn", &UIManager::backBtn)
        .field("cubeText1", &UIManager::cubeText1)
        .field("cubeText2", &UIManager::cubeText2)
        .field("heartText1", &UIManager::heartText1)
        .field("heartText2", &UIManager::heartText2)
        .field("deadPanel", &UIManager::deadPanel)
        .field("starText", &UIManager::starText)
        .field("starText1", &UIManager::starText1)
        .field("starTick", &UIManager::starTick)
        .field("coinText", &UIManager::coinText)
        .field("coinText1", &UIManager::coinText1)
        .field("coinTick", &UIManager::coinTick)
        .field("percentText", &UIManager::percentText)
        .field("player", &UIManager::player)
        .field("percentage", &UIManager::percentage)
        .field("percentFill", &UIManager::percentFill)
        .field("Buttons", &UIManager::Buttons)
        .field("starImgs", &UIManager::starImgs)
        .field("starBeeps", &UIManager::starBeeps)
        .field("refiller", &UIManager::refiller)
        .op("RefreshItems", &UIManager::RefreshItems)
        .op("startLevel", &UIManager::startLevel)
        .op("CubeUsed", &UIManager::CubeUsed)
        .op("HeartUsed", &UIManager::HeartUsed)
        .op("endLevel", &UIManager::endLevel);
}

void UIManager::start() {
    RefreshItems();
    // showPercentage is expected on this same object; without it `player` keeps the value it had.
    if (auto* setup = sceneObject().getComponent<showPercentage>()) player = setup->playerCube();
    refiller = engine::World::current().findObjectOfType<CubeRefillTimer>();
    if (refiller) {
        // The timer holds the listener, so the lambda carries a Ref that it can test once this HUD
        // is gone.
        engine::Ref<UIManager> self(this);
        refiller->onRewardGiven.addListener([self] {
            if (self) self->RefreshItems();
        });
    }
}

// Matched by position, so a change in the order of HudItems' members has to be made here too.
HudItems UIManager::hud() {
    return HudItems{
        *this,       myClass,    items,     score,     backBtn,   cubeText1,   cubeText2,
        heartText1,  heartText2, deadPanel, starText,  coinText,  percentText, percentage,
        percentFill, Buttons,    starImgs,  starBeeps, bumpCurve, easeCurve,   continueRequested_};
}

void UIManager::RefreshItems() { hud().RefreshItems(); }

void UIManager::startLevel() { hud().startLevel(); }

void UIManager::CubeUsed() { hud().CubeUsed(); }

void UIManager::HeartUsed() {
    // cube::start() reads this static in the next load and then restores the last checkpoint. It
    // is set only when HudItems::HeartUsed() returns true.
    if (hud().HeartUsed()) cube::checkpointTaken = true;
}

engine::Routine UIManager::coinComplete() { return HudItems::celebrate(this, &myClass, coinText1, coinTick); }

// The crown's own text and tick are passed directly, as hud() leaves them out.
engine::Routine UIManager::starComplete() { return HudItems::celebrate(this, &myClass, starText1, starTick); }

// cube::death() calls this after it has counted the stars and settled isHighScore, so both can be
// read from the cube here.
void UIManager::endLevel() {
    cube* c = player.get();
    // With no cube the result is 0 % and no high score. The value is stored before hud() is
    // called, which passes it on.
    percentage = c ? c->percentage : 0;
    const bool high = c && c->isHighScore;
    hud().showResult(c ? c->coinText.get() : nullptr, c ? c->starText.get() : nullptr);
    engine::RoutineScheduler::current().start(*this, levelResult(high));
}

engine::Routine UIManager::levelResult(bool isHighScore) {
    // The lambda asks the cube again at each call and gives 0 once the cube is gone.
    return HudItems::levelResult(hud(), isHighScore, [this] { return player ? player->starCount : 0; });
}

// Only the star and percentage part of the result, with the same star source as levelResult().
engine::Routine UIManager::percentAnim() {
    return HudItems::starsAndPercentage(hud(), [this] { return player ? player->starCount : 0; });
}

}  // namespace Tonvia_Old
