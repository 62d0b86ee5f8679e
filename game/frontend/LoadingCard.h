#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class Image;
class SceneObject;
class UiGroup;
}  // namespace engine

// What the scene loader's overlay shows besides its colour. A restart, a continue or a trip home
// is a plain change with no loading content: `card` comes and goes with the overlay's opacity so
// the screen is never a blank colour; while `levelContent` (the level loading content) shows, the
// card stays hidden. The `dots` pulse one after another on unscaled time, so a change that is
// still running visibly is.
class LoadingCard : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<LoadingCard>& t);

    engine::Ref<engine::Image> overlay;
    engine::Ref<engine::UiGroup> card;
    engine::Ref<engine::SceneObject> levelContent;
    std::vector<engine::Ref<engine::Image>> dots;
    float period = 1.2f;  // seconds for the pulse to run over all dots
    float dimAlpha = 0.3f;

    void lateUpdate() override;

    // Opacity of dot `index` of `count` at `seconds`: a bump that travels along the row.
    static float dotAlpha(float seconds, int index, int count, float period, float dimAlpha);
};
