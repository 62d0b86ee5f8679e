/*
 * Fills a reusable popup with a heading, a message and one button action, then opens it. Each call
 * replaces the previous contents and action.
 */
#include "game/frontend/MessagePopup.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "korvex/ScaleOpeningTransition.h"

TONVIA_COMPONENT(MessagePopup);

void MessagePopup::describe(engine::TypeBuilder<MessagePopup>& t) {
    t.field("headingTxt", &MessagePopup::headingTxt)
        .field("msgText", &MessagePopup::msgText)
        .field("interactionButton", &MessagePopup::interactionButton);
}

void MessagePopup::ShowPopup(const std::string& title, const std::string& msg,
                             std::function<void()> onBtnClick) {
    // Without this, a reused popup would also run the actions of earlier calls. It removes
    // listeners added elsewhere too.
    if (interactionButton) interactionButton->onClick.removeAllListeners();
    // Grows open like the other popups; without a transition it just appears.
    if (auto* grow = sceneObject().getComponent<KorvexUtils::ScaleOpeningTransition>())
        grow->onClick_SetActive(true);
    else
        sceneObject().setActive(true);
    if (headingTxt) headingTxt->setText(title);
    if (msgText) msgText->setText(msg);
    // The listener owns the callback until the next call clears it, so whatever the callback
    // captures must live as long. The click does not close the popup.
    if (interactionButton)
        interactionButton->onClick.addListener([onBtnClick = std::move(onBtnClick)] {
            engine::Log::info("Button click");
            // Calling an empty std::function throws, so a popup without an action is allowed.
            if (onBtnClick) onBtnClick();
        });
}
