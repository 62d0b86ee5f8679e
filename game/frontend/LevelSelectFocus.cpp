#include "game/frontend/LevelSelectFocus.h"

#include <algorithm>
#include <cmath>

#include "engine/core/RectTransform.h"
#include "engine/core/StaticRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "game/frontend/levelCrowns.h"

TONVIA_COMPONENT(LevelSelectFocus);

std::int32_t LevelSelectFocus::lastPage = 0;

namespace {
void registerStatics() { engine::StaticRegistry::field("LevelSelectFocus.lastPage", &LevelSelectFocus::lastPage); }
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
    if (selected_ >= 0 && selected_ < std::int32_t(cards.size()))
        if (levelCrowns* old = cards[selected_].get()) old->SetSelectStatus(false);
    selected_ = index;
    if (index >= 0 && index < std::int32_t(cards.size()))
        if (levelCrowns* card = cards[index].get()) card->SetSelectStatus(true);
}
