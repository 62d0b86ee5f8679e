#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
template <class T>
class TypeBuilder;
class SceneObject;
class Text;
}  // namespace engine

// The small persistent message line ("Thanks for Liking"). One message at a time: a second one
// replaces the text, and the first to run out hides the box.
class MessageBox : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<MessageBox>& t);
    bool wantsFrameCalls() const override { return false; }

    static engine::Ref<MessageBox> instance;

    engine::Ref<engine::SceneObject> box;
    engine::Ref<engine::Text> message;

    void awake() override;
    void onDestroy() override;

    // Shows `msg` for `seconds` of game time.
    void ShowMessage(const std::string& msg, float seconds);
    std::string shownText() const;

private:
    engine::Routine hideAfter(float seconds);
};
