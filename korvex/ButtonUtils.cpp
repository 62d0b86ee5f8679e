/*
 * Switches a button and its fill image between enabled and disabled, with a timed cooldown between
 * the two. A press wired up in start reaches StartCooldown, which stops any refill in progress and
 * starts a new routine; that routine disables the button, raises the fill each frame and enables
 * the button at the end.
 */
#include "korvex/ButtonUtils.h"

#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace KorvexUtils {

TONVIA_COMPONENT(ButtonUtils);

void ButtonUtils::describe(engine::TypeBuilder<ButtonUtils>& t) {
    t.field("btn", &ButtonUtils::btn)
        .field("img", &ButtonUtils::img)
        .field("inactiveTime", &ButtonUtils::inactiveTime)
        .field("autoAssignFunction", &ButtonUtils::autoAssignFunction)
        .property("coolingDown", &ButtonUtils::coolingDown, nullptr)
        .op("EnableBtn", &ButtonUtils::EnableBtn)
        .op("DisableBtn", &ButtonUtils::DisableBtn)
        .op("StartCooldown", &ButtonUtils::StartCooldown)
        .op("btnClick", &ButtonUtils::btnClick);
}

void ButtonUtils::start() {
    if (!btn) engine::Log::error("ButtonUtils on '" + sceneObject().path() + "': btn is not set");
    if (!img) engine::Log::error("ButtonUtils on '" + sceneObject().path() + "': img is not set");
    if (autoAssignFunction && btn) {
        engine::Ref<ButtonUtils> self(this);
        // The listener holds a Ref instead of a bare pointer, so a press after the component is
        // gone does nothing.
        btn->onClick.addListener([self] {
            if (self) self->btnClick();
        });
    }
}

void ButtonUtils::EnableBtn() {
    if (btn) btn->interactable = true;
    if (img) img->setFillAmount(1);
}

void ButtonUtils::DisableBtn() {
    if (btn) btn->interactable = false;
    if (img) img->setFillAmount(0);
}

bool ButtonUtils::coolingDown() const {
    // The handle stays set after the routine ends by itself, so the scheduler has to be asked as
    // well.
    return running_ && engine::RoutineScheduler::current().running(running_.id);
}

engine::Routine ButtonUtils::cooldown() {
    DisableBtn();
    // The first step counts the frame it starts in, as every frame after does.
    float timer = 0;
    for (;;) {
        timer += engine::Time::deltaTime();
        // Tested before the division, so an inactiveTime of 0 ends at once and never divides by
        // zero; with 20 seconds, a timer of 5 shows a quarter fill.
        if (timer >= inactiveTime) break;
        if (img) img->setFillAmount(timer / inactiveTime);
        co_await engine::nextFrame();
    }
    EnableBtn();
}

void ButtonUtils::StartCooldown() {
    if (running_) stopRoutine(running_);
    running_ = {};
    if (!sceneObject().activeInHierarchy()) return;
    running_ = startRoutine(cooldown());
}

void ButtonUtils::btnClick() { StartCooldown(); }

}  // namespace KorvexUtils
