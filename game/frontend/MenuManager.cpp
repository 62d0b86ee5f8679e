/*
 * Sets the menu's frame rate and keeps the skin buttons in line with the equipped skin, which
 * lives in a static of SceneLoader. Every change first resets all buttons and then marks one, so
 * at most one is disabled as equipped. The privacy button's state is read from the ads manager
 * once, at start.
 */
#include "game/frontend/MenuManager.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/frontend/SceneLoader.h"
#include "game/services/AdsManager.h"

TONVIA_COMPONENT(MenuManager);

namespace {
constexpr int kMenuFrameRate = 40;
// The position in this table is also the index into skinBtn. A new skin needs a matching button,
// handler and loop bound in skinIndex.
const char* const kSkins[] = {"Normal", "Headphone", "Zeus"};
}  // namespace

void MenuManager::describe(engine::TypeBuilder<MenuManager>& t) {
    t.field("script", &MenuManager::script)
        .field("skinBtn", &MenuManager::skinBtn)
        .field("privacyConsentBtn", &MenuManager::privacyConsentBtn)
        .op("onClick_PrivacyBtn", &MenuManager::onClick_PrivacyBtn)
        .op("setNormal", &MenuManager::setNormal)
        .op("setHeadphone", &MenuManager::setHeadphone)
        .op("setZeus", &MenuManager::setZeus);
}

int MenuManager::skinIndex(const std::string& skin) {
    for (int i = 0; i < 3; ++i)
        if (skin == kSkins[i]) return i;
    return -1;
}

void MenuManager::awake() {
    engine::Time::setTargetFrameRate(kMenuFrameRate);
    if (engine::SceneObject* o = engine::World::current().find("LoadScene", true))
        script = o->getComponent<SceneLoader>();
    // Must come before the marking below, as it makes every button clickable again.
    resetSkinButtons();
    // The handlers' own order marks the button: Normal 0, Headphone 1, Zeus 2. A name the menu
    // does not know (or none yet) is Normal, the skin the loader falls back to.
    int index = skinIndex(SceneLoader::skinEquipped);
    if (index < 0) {
        // The fallback is written back to the static, so the marked button and the stored skin
        // agree.
        SceneLoader::skinEquipped = kSkins[0];
        index = 0;
    }
    markSkinButton(index);
}

void MenuManager::start() {
    // Without an ads manager the button stays disabled. A later change of consent is not picked up
    // by this class.
    if (privacyConsentBtn)
        privacyConsentBtn->interactable = AdsManager::instance && AdsManager::instance->_GDPRConsent;
}

void MenuManager::onClick_PrivacyBtn() {
    if (AdsManager::instance) AdsManager::instance->ShowPrivacyOptionsForm();
}

void MenuManager::resetSkinButtons() {
    for (auto& ref : skinBtn) {
        engine::Button* b = ref.get();
        if (!b) continue;
        b->interactable = true;
        // The label is optional; a button without a text child still has its clickable state
        // reset.
        if (auto* label = b->sceneObject().getComponentInChildren<engine::Text>(true)) {
            label->setText("Equip");
            label->color = {0, 0, 0, 1};
        }
    }
}

void MenuManager::markSkinButton(int index) {
    // With only two buttons, index 2 marks nothing, though equip has already stored the skin.
    if (index < 0 || index >= static_cast<int>(skinBtn.size())) return;
    engine::Button* b = skinBtn[index].get();
    if (!b) return;
    b->interactable = false;
    if (auto* label = b->sceneObject().getComponentInChildren<engine::Text>(true)) {
        label->setText("Equipped");
        label->color = {1, 1, 1, 1};
    }
}

// For setZeus this stores "Zeus", disables button 2 as "Equipped" and leaves buttons 0 and 1
// offering "Equip".
void MenuManager::equip(const char* skin, int index) {
    resetSkinButtons();
    SceneLoader::skinEquipped = skin;
    markSkinButton(index);
}

void MenuManager::setNormal() { equip(kSkins[0], 0); }
void MenuManager::setHeadphone() { equip(kSkins[1], 1); }
void MenuManager::setZeus() { equip(kSkins[2], 2); }
