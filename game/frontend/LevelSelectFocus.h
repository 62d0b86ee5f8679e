#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class RectTransform;
}  // namespace engine
class levelCrowns;

// Keeps exactly one level card selected: the one on the page in view. Pages sit one page width
// apart along the content; moving to a page glides the content there and selects its card, so
// the menu's colours and music follow whatever the player is looking at.
class LevelSelectFocus : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<LevelSelectFocus>& t);

    std::vector<engine::Ref<levelCrowns>> cards;
    engine::Ref<engine::RectTransform> content;
    float pageWidth = 900;
    // Fraction of the remaining distance closed each frame at 60 frames per second.
    float glide = 0.2f;
    std::int32_t page = 0;

    void start() override;
    void update() override;

    void NextPage();
    void PreviousPage();
    void SelectPage(std::int32_t index);
    // The page shown at process level, so coming home shows the card just played.
    static std::int32_t lastPage;

private:
    void select(std::int32_t index);
    std::int32_t selected_ = -1;
};
