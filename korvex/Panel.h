#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector2.h"

namespace engine {
template <class T>
class TypeBuilder;
class RectTransform;
}  // namespace engine

namespace KorvexUtils {

// Slides a panel from its closed to its open anchored position, closing a fixed fraction of the
// remaining distance every frame.
class Panel : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<Panel>& t);

    engine::Vector2 openPos;
    engine::Vector2 closePos;
    float transitionDuration = 0.2f;  // fraction of the remaining distance per frame, 0..1
    bool noTransition = false;
    bool hideOnComplete = false;

    void awake() override;
    void ShowPanel();
    // The slide back to `closePos`; the panel hides at the end when `hideOnComplete` is set.
    void HidePanel();
    bool sliding() const;

private:
    engine::Routine slide(bool open);
    void startSlide(bool open);

    engine::RoutineHandle running_;
    engine::Ref<engine::RectTransform> rect;
};

}  // namespace KorvexUtils
