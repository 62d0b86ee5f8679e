#include "korvex/ScaleOpeningTransition.h"

#include <algorithm>

#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/FocusScope.h"

namespace KorvexUtils {

TONVIA_COMPONENT(ScaleOpeningTransition);

void ScaleOpeningTransition::describe(engine::TypeBuilder<ScaleOpeningTransition>& t) {
    t.field("transitionDuration", &ScaleOpeningTransition::transitionDuration)
        .property("transitioning", &ScaleOpeningTransition::transitioning, nullptr)
        .op("onClick_SetActive", &ScaleOpeningTransition::onClick_SetActive);
}

bool ScaleOpeningTransition::transitioning() const {
    return running_ && engine::RoutineScheduler::current().running(running_.id);
}

engine::Routine ScaleOpeningTransition::transition(bool open) {
    engine::Transform& t = transform();
    // A fraction of 0 would never get anywhere; it lands at once instead.
    const float fraction = std::clamp(transitionDuration, 0.0f, 1.0f);
    if (open) {
        t.setLocalScale({0, 0, 0});
        for (;;) {
            float x = t.localScale().x;
            if (fraction <= 0 || 1 - x <= kEndTolerance) break;
            float y = t.localScale().y;
            t.setLocalScale({x + (1 - x) * fraction, y + (1 - y) * fraction, 0});
            co_await engine::nextFrame();
        }
        t.setLocalScale({1, 1, 0});
    } else {
        for (;;) {
            float x = t.localScale().x;
            if (fraction <= 0 || x <= kEndTolerance) break;
            float y = t.localScale().y;
            t.setLocalScale({x - x * fraction, y - y * fraction, 0});
            co_await engine::nextFrame();
        }
        t.setLocalScale({0, 0, 0});
        sceneObject().setActive(false);
    }
}

void ScaleOpeningTransition::onClick_SetActive(bool open) {
    if (running_) stopRoutine(running_);
    running_ = {};
    // A closing panel gives the keys back at once, not when it has shrunk away, so a second
    // Escape goes to the screen under it; an opening one takes them.
    if (auto* scope = sceneObject().getComponent<engine::FocusScope>()) scope->setEnabled(open);
    if (open && !sceneObject().activeSelf()) sceneObject().setActive(true);
    // Closing a panel that is not on screen: nothing to shrink, it just stays hidden.
    if (!open && !sceneObject().activeInHierarchy()) {
        sceneObject().setActive(false);
        return;
    }
    running_ = startRoutine(transition(open));
}

}  // namespace KorvexUtils
