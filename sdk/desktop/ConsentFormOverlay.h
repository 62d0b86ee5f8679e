#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class Text;
}  // namespace engine

namespace sdk {

// The desktop consent form: two buttons, one answer.
class ConsentFormOverlay : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<ConsentFormOverlay>& t);

    engine::Ref<engine::Text> statusText;
    // Called once with the player's answer.
    std::function<void(bool granted)> onAnswer;

    void accept() { answer(true); }
    void decline() { answer(false); }

private:
    void answer(bool granted);
    bool done_ = false;
};

}  // namespace sdk
