#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
template <class T>
class TypeBuilder;
class Button;
class Image;
}  // namespace engine

namespace KorvexUtils {

// A button with a fill indicator: enabled shows it full, disabled empty, and the cooldown
// refills it over `inactiveTime` seconds before the button works again. With
// `autoAssignFunction` every press starts the cooldown, so a rewarded or rate-limited button
// needs no other wiring; leave it off for a button that only wants EnableBtn / DisableBtn.
class ButtonUtils : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<ButtonUtils>& t);

    engine::Ref<engine::Button> btn;
    engine::Ref<engine::Image> img;
    float inactiveTime = 20;
    bool autoAssignFunction = true;

    void start() override;
    void EnableBtn();
    void DisableBtn();
    // Restarts the refill if one is running.
    void StartCooldown();
    void btnClick();
    bool coolingDown() const;

private:
    engine::Routine cooldown();
    engine::RoutineHandle running_;
};

}  // namespace KorvexUtils
