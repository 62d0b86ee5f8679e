#pragma once

#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {
template <class T>
class TypeBuilder;
}

// The dimmed backdrop behind a popup: a press on it closes the popup. Not a button, so keys and
// pads never put focus on an invisible full-screen control; they close the popup with Back.
class Backdrop : public engine::Behaviour, public engine::PointerClickHandler {
public:
    static void describe(engine::TypeBuilder<Backdrop>& t);
    bool wantsFrameCalls() const override { return false; }

    engine::EventList onClick;

    void onPointerClick(const engine::PointerEventData& e) override;
};
