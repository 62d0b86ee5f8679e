#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
template <class T>
class TypeBuilder;
class Image;
class Text;
class UiGroup;
}  // namespace engine

// The boot screen: a bar that runs to half way by itself, loads the menu behind it, shows 100 %
// and fades away over the menu. It stays alive, invisible, for the rest of the process.
class LoadGame : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<LoadGame>& t);

    engine::Ref<engine::Image> loadingBar;
    engine::Ref<engine::Text> loadingPercent;
    engine::Ref<engine::UiGroup> panel;
    static engine::Ref<LoadGame> instance;
    engine::Ref<engine::Text> tipText;

    // The boot sequence.
    void start() override;
    void onDestroy() override;

    // The tip of draw 1 to 4; "" for any other.
    static std::string tipFor(int draw);

private:
    engine::Routine fill();
    engine::Routine loadMenu();
    engine::Routine fade();
    void show(float fillAmount);
};
