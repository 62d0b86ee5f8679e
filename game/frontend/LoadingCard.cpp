/*
 * Keeps the loading card's opacity in step with the overlay and pulses the dots each frame. All of
 * it is recomputed from the current state and the unscaled clock, so no animation state is kept.
 */
#include "game/frontend/LoadingCard.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiGroup.h"

TONVIA_COMPONENT(LoadingCard);

void LoadingCard::describe(engine::TypeBuilder<LoadingCard>& t) {
    t.field("overlay", &LoadingCard::overlay)
        .field("card", &LoadingCard::card)
        .field("levelContent", &LoadingCard::levelContent)
        .field("dots", &LoadingCard::dots)
        .field("period", &LoadingCard::period)
        .field("dimAlpha", &LoadingCard::dimAlpha);
}

float LoadingCard::dotAlpha(float seconds, int index, int count, float period, float dimAlpha) {
    if (count <= 0 || period <= 0) return 1;
    // With 3 dots and a period of 1.2, at 0.6 seconds the cycle position is 1.5: dot 1 has phase
    // 0.5 and is fully lit, while dots 0 and 2 fall outside 0 to 1 and stay at dimAlpha.
    float phase = std::fmod(seconds / period, 1.0f) * static_cast<float>(count) - static_cast<float>(index);
    // Lit for one slot of the cycle, rising and falling in it.
    float lit = phase >= 0 && phase < 1 ? std::sin(phase * 3.14159265f) : 0;
    return dimAlpha + (1 - dimAlpha) * lit;
}

void LoadingCard::lateUpdate() {
    if (card) {
        const bool levelShown = levelContent && levelContent->activeInHierarchy();
        card->setAlpha(overlay && !levelShown ? overlay->color.a : 0);
    }
    const float now = engine::Time::unscaledTime();
    const int count = static_cast<int>(dots.size());
    for (int i = 0; i < count; ++i)
        if (dots[i]) dots[i]->color.a = dotAlpha(now, i, count, period, dimAlpha);
}
