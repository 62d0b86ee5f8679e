#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class Button;
class Text;
}  // namespace engine

// A one-button popup anyone can borrow. It never closes itself: the caller's action does.
class MessagePopup : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<MessagePopup>& t);
    bool wantsFrameCalls() const override { return false; }

    engine::Ref<engine::Text> headingTxt;
    engine::Ref<engine::Text> msgText;
    engine::Ref<engine::Button> interactionButton;

    void ShowPopup(const std::string& title, const std::string& msg, std::function<void()> onBtnClick);
};
