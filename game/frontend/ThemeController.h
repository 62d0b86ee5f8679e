#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
}
class LevelInfo;

// The menu's current colours and the themed images listening for a change. One per process: the
// first keeps its theme across every return to the menu.
class ThemeController : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<ThemeController>& t);
    bool wantsFrameCalls() const override { return false; }

    // Callbacks in registration order; an id removes one.
    class OnThemeChange {
    public:
        int add(std::function<void()> fn);
        void remove(int id);
        void invoke() const;
        std::size_t size() const { return entries_.size(); }

    private:
        std::vector<std::pair<int, std::function<void()>>> entries_;
        int next_ = 1;
    };

    static engine::Ref<ThemeController> instance;

    std::shared_ptr<LevelInfo> themeColor;
    OnThemeChange onThemeChange;

    void awake() override;
    void onDestroy() override;

    void UpdateTheme();
    int listenerCount() const { return static_cast<int>(onThemeChange.size()); }
};
