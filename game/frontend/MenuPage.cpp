#include "game/frontend/MenuPage.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/UiGroup.h"
#include "korvex/ScaleOpeningTransition.h"

TONVIA_COMPONENT(MenuPage);

void MenuPage::describe(engine::TypeBuilder<MenuPage>& t) {
    t.property("isOpen", &MenuPage::isOpen, nullptr)
        .op("Open", &MenuPage::Open)
        .op("Close", &MenuPage::Close);
}

void MenuPage::Open() {
    if (auto* g = sceneObject().getComponent<engine::UiGroup>()) {
        g->setAlpha(1);
        g->setInteractable(true);
        g->setBlocksRaycasts(true);
    }
    if (auto* grow = sceneObject().getComponent<KorvexUtils::ScaleOpeningTransition>())
        grow->onClick_SetActive(true);
}

void MenuPage::Close() {
    auto* g = sceneObject().getComponent<engine::UiGroup>();
    auto* shrink = sceneObject().getComponent<KorvexUtils::ScaleOpeningTransition>();
    if (shrink && sceneObject().activeInHierarchy()) {
        // Seen while it shrinks, but the keys and presses go back to the menu at once; the
        // transition deactivates the page at its end (its components have started by then).
        if (g) {
            g->setInteractable(false);
            g->setBlocksRaycasts(false);
        }
        shrink->onClick_SetActive(false);
        return;
    }
    if (g) {
        g->setAlpha(0);
        g->setInteractable(false);
        g->setBlocksRaycasts(false);
    }
}

bool MenuPage::isOpen() const {
    auto* g = sceneObject().getComponent<engine::UiGroup>();
    return sceneObject().activeSelf() && g && g->alpha() > 0 && g->interactable();
}
