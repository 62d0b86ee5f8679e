#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class SceneObject;
}  // namespace engine
namespace KorvexUtils {
class ScrollSnapper;
}
class levelCrowns;

// Keeps exactly one level card selected: the one on the snapper's page. Whether the player
// swipes, clicks the arrows or uses keys, the menu's colours and music follow the card in view,
// and only that card takes presses and focus.
class LevelSelectFocus : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<LevelSelectFocus>& t);

    std::vector<engine::Ref<levelCrowns>> cards;
    // Pages after the level cards that are not levels (the player's own music).
    std::vector<engine::Ref<engine::SceneObject>> otherCards;
    engine::Ref<KorvexUtils::ScrollSnapper> snapper;
    // The page whose card is selected.
    std::int32_t page = 0;

    void start() override;
    void update() override;

    void NextPage();
    void PreviousPage();
    // Glides to a page; its card is selected at once.
    void SelectPage(std::int32_t index);

private:
    void select(std::int32_t index);
    std::size_t pages() const { return cards.size() + otherCards.size(); }
    engine::SceneObject* pageObject(std::int32_t index) const;
    std::int32_t selected_ = -1;
};
