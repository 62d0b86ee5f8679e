/*
 * Moves a UI rectangle between two anchored positions with a routine that runs once per frame.
 * ShowPanel() and HidePanel() go through startSlide(), which stops the slide in progress,
 * reactivates the object if it is opening and keeps the handle of the new routine in running_. The
 * rectangle is looked up in awake(), and without one the slide ends before it moves anything.
 */
#include "korvex/Panel.h"

#include <algorithm>

#include "engine/core/RectTransform.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/log/Log.h"

namespace KorvexUtils {

TONVIA_COMPONENT(Panel);

namespace {
// Compared with a squared distance, so the slide stops within about 0.03 units of its target.
constexpr float kArrivedSquared = 0.001f;
}

void Panel::describe(engine::TypeBuilder<Panel>& t) {
    t.field("openPos", &Panel::openPos)
        .field("closePos", &Panel::closePos)
        .field("transitionDuration", &Panel::transitionDuration)
        .field("noTransition", &Panel::noTransition)
        .field("hideOnComplete", &Panel::hideOnComplete)
        .property("sliding", &Panel::sliding, nullptr)
        .op("ShowPanel", &Panel::ShowPanel)
        .op("HidePanel", &Panel::HidePanel);
}

void Panel::awake() {
    rect = sceneObject().transformAs<engine::RectTransform>();
    if (!rect) engine::Log::error("Panel on '" + sceneObject().path() + "': the object has no UI rectangle");
}

// running_ keeps its handle after a slide has finished, so the scheduler is asked whether the
// routine is still alive.
bool Panel::sliding() const { return running_ && engine::RoutineScheduler::current().running(running_.id); }

engine::Routine Panel::slide(bool open) {
    engine::Ref<engine::RectTransform> r = rect;
    const engine::Vector2 from = open ? closePos : openPos;
    const engine::Vector2 to = open ? openPos : closePos;
    if (!r) co_return;
    // Each slide starts at the far end, so one that interrupts another does not continue from
    // where the panel was.
    r->setAnchoredPosition(from);
    const float fraction = std::clamp(transitionDuration, 0.0f, 1.0f);
    // A fraction of 0 would never arrive; it lands at once instead of freezing the panel.
    while (r && (r->anchoredPosition() - to).sqrMagnitude() > kArrivedSquared) {
        if (fraction <= 0) {
            r->setAnchoredPosition(to);
            break;
        }
        // The step depends on frames, not on time: with 0.2, a panel 100 units away is 80 away
        // after one frame, 64 after two, and arrives after about 37.
        r->setAnchoredPosition(engine::Vector2::lerpUnclamped(r->anchoredPosition(), to, fraction));
        co_await engine::nextFrame();
    }
    // Runs after the loop, so the panel stays visible during its whole way out.
    if (!open && hideOnComplete) sceneObject().setActive(false);
}

void Panel::startSlide(bool open) {
    // Two live slides would both write the position every frame, so the old one has to stop first.
    if (running_) stopRoutine(running_);
    running_ = {};
    // A panel hidden by its last close comes back for the next opening.
    if (open && !sceneObject().activeSelf()) sceneObject().setActive(true);
    running_ = startRoutine(slide(open));
}

void Panel::ShowPanel() {
    if (noTransition) return;
    // Placed before startSlide() activates the object, so a hidden panel comes back already at its
    // closed position.
    if (rect) rect->setAnchoredPosition(closePos);
    startSlide(true);
}

void Panel::HidePanel() {
    if (noTransition) return;
    startSlide(false);
}

}  // namespace KorvexUtils
