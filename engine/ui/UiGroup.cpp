/*
 * Registers UiGroup and works out the opacity, interactability and ray blocking in force at one
 * object. The three queries share one upward walk, each passing a callback that folds in a group's
 * value and says whether to go on.
 */
#include "engine/ui/UiGroup.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

TONVIA_COMPONENT(UiGroup);

void UiGroup::describe(TypeBuilder<UiGroup>& t) {
    t.property("alpha", &UiGroup::alpha, &UiGroup::setAlpha)
        .property("interactable", &UiGroup::interactable, &UiGroup::setInteractable)
        .property("blocksRaycasts", &UiGroup::blocksRaycasts, &UiGroup::setBlocksRaycasts)
        .field("ignoreParentGroups", &UiGroup::ignoreParentGroups);
}

namespace {
// Visits enabled groups from o upwards until f returns false. A group that ignores its parents is
// still passed to f before the walk ends there.
template <class F>
void walkGroups(const SceneObject& o, F&& f) {
    for (const SceneObject* s = &o; s; s = s->parentObject()) {
        for (UiGroup* g : s->getComponents<UiGroup>()) {
            if (!g->enabled()) continue;
            if (!f(*g)) return;
            if (g->ignoreParentGroups) return;
        }
    }
}
}  // namespace

float UiGroup::effectiveAlpha(const SceneObject& o) {
    float a = 1;
    walkGroups(o, [&](UiGroup& g) {
        a *= g.alpha();
        return true;
    });
    return a;
}

bool UiGroup::effectiveInteractable(const SceneObject& o) {
    bool on = true;
    walkGroups(o, [&](UiGroup& g) {
        on = on && g.interactable();
        // One false settles the answer, so returning it also stops the walk.
        return on;
    });
    return on;
}

bool UiGroup::effectiveBlocksRaycasts(const SceneObject& o) {
    bool on = true;
    walkGroups(o, [&](UiGroup& g) {
        on = on && g.blocksRaycasts();
        return on;
    });
    return on;
}

}  // namespace engine
