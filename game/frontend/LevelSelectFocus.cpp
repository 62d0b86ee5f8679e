#include "game/frontend/LevelSelectFocus.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/StaticRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiGroup.h"
#include "game/frontend/levelCrowns.h"

TONVIA_COMPONENT(LevelSelectFocus);

std::int32_t LevelSelectFocus::lastPage = 0;

namespace {
// The path of the button keys would press now; "" when no screen takes keys. For scripts.
std::string focusedButtonPath() {
    engine::Button* b = engine::EventSystem::current().focusedButton();
    return b ? b->sceneObject().path() : "";
}

void registerStatics() {
    engine::StaticRegistry::field("LevelSelectFocus.lastPage", &LevelSelectFocus::lastPage);
    engine::StaticRegistry::op("LevelSelectFocus.focused", &focusedButtonPath);
}
}  // namespace
TONVIA_STATICS(registerStatics);

void LevelSelectFocus::describe(engine::TypeBuilder<LevelSelectFocus>& t) {
    t.field("cards", &LevelSelectFocus::cards)
        .field("content", &LevelSelectFocus::content)
        .field("pageWidth", &LevelSelectFocus::pageWidth)
        .field("glide", &LevelSelectFocus::glide)
        .field("page", &LevelSelectFocus::page)
        .op("NextPage", &LevelSelectFocus::NextPage)
        .op("PreviousPage", &LevelSelectFocus::PreviousPage)
        .op("SelectPage", &LevelSelectFocus::SelectPage);
}

void LevelSelectFocus::start() {
    page = std::clamp<std::int32_t>(lastPage, 0, std::max<std::int32_t>(0, std::int32_t(cards.size()) - 1));
    if (content) content->setAnchoredPosition({-page * pageWidth, content->anchoredPosition().y});
    select(page);
}

void LevelSelectFocus::update() {
    if (!content) return;
    engine::Vector2 at = content->anchoredPosition();
    float target = -page * pageWidth;
    float k = 1 - std::pow(1 - glide, engine::Time::unscaledDeltaTime() * 60);
    float x = std::abs(target - at.x) < 0.5f ? target : at.x + (target - at.x) * k;
    if (x != at.x) content->setAnchoredPosition({x, at.y});
}

void LevelSelectFocus::NextPage() { SelectPage(page + 1); }
void LevelSelectFocus::PreviousPage() { SelectPage(page - 1); }

void LevelSelectFocus::SelectPage(std::int32_t index) {
    if (cards.empty()) return;
    page = std::clamp<std::int32_t>(index, 0, std::int32_t(cards.size()) - 1);
    lastPage = page;
    select(page);
}

void LevelSelectFocus::select(std::int32_t index) {
    if (index == selected_) return;
    levelCrowns* old = selected_ >= 0 && selected_ < std::int32_t(cards.size()) ? cards[selected_].get() : nullptr;
    if (old) old->SetSelectStatus(false);
    selected_ = index;
    levelCrowns* card = index >= 0 && index < std::int32_t(cards.size()) ? cards[index].get() : nullptr;
    if (card) card->SetSelectStatus(true);
    // Only the card in view takes presses, so keys never move focus onto a card out of sight.
    for (std::size_t i = 0; i < cards.size(); ++i)
        if (levelCrowns* c = cards[i].get())
            if (auto* g = c->sceneObject().getComponent<engine::UiGroup>()) g->setInteractable(std::int32_t(i) == index);
    // Focus that was on the old card goes to the new one's first live button.
    engine::EventSystem& ui = engine::EventSystem::current();
    engine::Button* focused = ui.focusedButton();
    bool onOld = !old || !focused || focused->sceneObject().transform().isChildOf(old->transform());
    if (card && onOld) {
        for (engine::Button* b : card->sceneObject().getComponentsInChildren<engine::Button>()) {
            if (b->interactable && b->isActiveAndEnabled()) {
                ui.setFocusedButton(b);
                break;
            }
        }
    }
}
