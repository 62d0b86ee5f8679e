#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace KorvexUtils {

// Opens a panel by growing it from nothing and closes it by shrinking it, then deactivating it.
// Each frame closes a fixed fraction of the remaining scale; within kEndTolerance of the end the
// scale is set exactly, so every transition ends and a closed panel is always deactivated.
class ScaleOpeningTransition : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<ScaleOpeningTransition>& t);

    static constexpr float kEndTolerance = 0.001f;

    float transitionDuration = 0.2f;  // fraction of the remaining scale per frame, 0..1

    // Opening an inactive panel activates it first, so a closed panel can be opened again.
    void onClick_SetActive(bool open);
    bool transitioning() const;

private:
    engine::Routine transition(bool open);
    engine::RoutineHandle running_;
};

}  // namespace KorvexUtils
