/*
 * Shows a timed message line from one object that outlives scene changes. The first to awake
 * becomes the shared instance and later ones destroy themselves.
 */
#include "game/frontend/MessageBox.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"

TONVIA_COMPONENT(MessageBox);

engine::Ref<MessageBox> MessageBox::instance;

void MessageBox::describe(engine::TypeBuilder<MessageBox>& t) {
    t.field("box", &MessageBox::box)
        .field("message", &MessageBox::message)
        .property("shownText", &MessageBox::shownText, nullptr)
        .op("ShowMessage", &MessageBox::ShowMessage);
}

void MessageBox::awake() {
    if (instance && instance.get() != this) {
        engine::destroy(&sceneObject());
        return;
    }
    instance = this;
    engine::dontDestroyOnLoad(&sceneObject());
}

void MessageBox::onDestroy() {
    // A destroyed duplicate must not clear the reference to the surviving box.
    if (instance.get() == this) instance.reset();
}

std::string MessageBox::shownText() const {
    // The text component keeps its last message after hiding, so the box's own active flag decides
    // whether anything counts as shown.
    if (!box || !box->activeSelf() || !message) return "";
    return message->text();
}

void MessageBox::ShowMessage(const std::string& msg, float seconds) {
    if (box) box->setActive(true);
    if (message) message->setText(msg);
    // Earlier timers keep running: 3 seconds asked at time 0 and again at time 2 hide the box at
    // 3.
    startRoutine(hideAfter(seconds));
}

engine::Routine MessageBox::hideAfter(float seconds) {
    co_await engine::seconds(seconds);
    if (box) box->setActive(false);
}
