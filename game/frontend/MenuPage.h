#pragma once

#include "engine/core/Component.h"

namespace engine {
template <class T>
class TypeBuilder;
}

// A menu page that starts active but hidden, so its components start with the menu (the
// settings page sets the quality statics before the first level). Hidden, its ui group makes it
// invisible and lets presses through. With a scale transition it grows open and, once closed,
// shrinks away and is deactivated like the other popups.
class MenuPage : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<MenuPage>& t);
    bool wantsFrameCalls() const override { return false; }

    void Open();
    void Close();
    bool isOpen() const;
};
