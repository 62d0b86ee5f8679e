#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
class Button;
}  // namespace engine
class SceneLoader;

// The menu's frame rate, the skin buttons and the privacy button.
class MenuManager : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<MenuManager>& t);

    engine::Ref<SceneLoader> script;
    // "Normal", "Headphone", "Zeus", in that order: the handlers rely on it.
    std::vector<engine::Ref<engine::Button>> skinBtn;
    engine::Ref<engine::Button> privacyConsentBtn;

    void awake() override;
    void start() override;

    void onClick_PrivacyBtn();
    void setNormal();
    void setHeadphone();
    void setZeus();

    // The button index of a skin name; -1 for a name the menu does not know.
    static int skinIndex(const std::string& skin);

private:
    void resetSkinButtons();
    void markSkinButton(int index);
    void equip(const char* skin, int index);
};
