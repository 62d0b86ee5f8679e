#include "game/frontend/LevelSelectFocus.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/StaticRegistry.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/UiGroup.h"
#include "game/frontend/levelCrowns.h"
#include "korvex/ScrollSnapper.h"

TONVIA_COMPONENT(LevelSelectFocus);

namespace {
// The path of the button keys would press now; "" when no screen takes keys. For scripts.
std::string focusedButtonPath() {
    engine::Button* b = engine::EventSystem::current().focusedButton();
    return b ? b->sceneObject().path() : "";
}

void registerStatics() { engine::StaticRegistry::op("LevelSelectFocus.focused", &focusedButtonPath); }
}  // namespace
TONVIA_STATICS(LevelSelectFocus, registerStatics);

void LevelSelectFocus::describe(engine::TypeBuilder<LevelSelectFocus>& t) {
    t.field("cards", &LevelSelectFocus::cards)
        .field("otherCards", &LevelSelectFocus::otherCards)
        .field("snapper", &LevelSelectFocus::snapper)
        .field("page", &LevelSelectFocus::page)
        .op("NextPage", &LevelSelectFocus::NextPage)
        .op("PreviousPage", &LevelSelectFocus::PreviousPage)
        .op("SelectPage", &LevelSelectFocus::SelectPage);
}

namespace {
std::int32_t clampPage(std::int32_t i, std::size_t n) {
    return std::clamp<std::int32_t>(i, 0, std::max<std::int32_t>(0, std::int32_t(n) - 1));
}
}  // namespace

void LevelSelectFocus::start() {
    // The snapper opens on the page shown last (home from a level shows the card just played).
    page = clampPage(snapper ? snapper->currentPage() : page, pages());
    select(page);
}

void LevelSelectFocus::update() {
    if (!snapper) return;
    std::int32_t p = clampPage(snapper->currentPage(), pages());
    if (p != page) {
        page = p;
        select(page);
    }
}

void LevelSelectFocus::NextPage() { SelectPage(page + 1); }
void LevelSelectFocus::PreviousPage() { SelectPage(page - 1); }

void LevelSelectFocus::SelectPage(std::int32_t index) {
    if (pages() == 0) return;
    page = clampPage(index, pages());
    if (snapper) snapper->LerpToPage(page);
    select(page);
}

void LevelSelectFocus::select(std::int32_t index) {
    if (index == selected_) return;
    levelCrowns* old =
        selected_ >= 0 && selected_ < std::int32_t(cards.size()) ? cards[selected_].get() : nullptr;
    if (old) old->SetSelectStatus(false);
    selected_ = index;
    levelCrowns* card = index >= 0 && index < std::int32_t(cards.size()) ? cards[index].get() : nullptr;
    if (card) card->SetSelectStatus(true);
    // Only the card in view takes presses, so keys never move focus onto a card out of sight.
    for (std::size_t i = 0; i < pages(); ++i)
        if (engine::SceneObject* c = pageObject(std::int32_t(i)))
            if (auto* g = c->getComponent<engine::UiGroup>()) g->setInteractable(std::int32_t(i) == index);
    // Focus that was on the old card, or on an arrow the snapper just hid at the end of the row,
    // goes to the new card's first live button.
    engine::EventSystem& ui = engine::EventSystem::current();
    engine::FocusScope* scope = ui.activeScope();
    engine::Button* focused = scope ? scope->remembered.get() : nullptr;
    bool move = !old || !focused || !focused->canClick() ||
                focused->sceneObject().transform().isChildOf(old->transform());
    engine::SceneObject* other = card ? nullptr : pageObject(index);
    if (other) {
        for (engine::Button* b : other->getComponentsInChildren<engine::Button>()) {
            if (b->interactable && b->isActiveAndEnabled()) {
                ui.setFocusedButton(b);
                break;
            }
        }
    }
    if (card && move) {
        // On a locked card, the lock's own buttons: the play button lies hidden under it.
        engine::SceneObject* lock = card->levelLock.get();
        engine::SceneObject& from = card->isLocked && lock ? *lock : card->sceneObject();
        for (engine::Button* b : from.getComponentsInChildren<engine::Button>()) {
            if (b->interactable && b->isActiveAndEnabled()) {
                ui.setFocusedButton(b);
                break;
            }
        }
    }
}

engine::SceneObject* LevelSelectFocus::pageObject(std::int32_t index) const {
    if (index < 0) return nullptr;
    if (std::size_t(index) < cards.size())
        return cards[std::size_t(index)] ? &cards[std::size_t(index)]->sceneObject() : nullptr;
    const std::size_t other = std::size_t(index) - cards.size();
    return other < otherCards.size() ? otherCards[other].get() : nullptr;
}
