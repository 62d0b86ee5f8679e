#include "game/frontend/MenuPage.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/UiGroup.h"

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
}

void MenuPage::Close() {
    if (auto* g = sceneObject().getComponent<engine::UiGroup>()) {
        g->setAlpha(0);
        g->setInteractable(false);
        g->setBlocksRaycasts(false);
    }
}

bool MenuPage::isOpen() const {
    auto* g = sceneObject().getComponent<engine::UiGroup>();
    return g && g->alpha() > 0 && g->interactable();
}
