#pragma once

#include <array>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace KorvexUtils {

// A sample of a scrolled button panel: a 500 × 500 view at (10, 300) over a 1000 × 1000 content
// with four buttons, drawn by the developer overlay (F3) while this is enabled; the scroll
// position is remembered here between draws.
class guiTest : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<guiTest>& t);
    bool wantsFrameCalls() const override { return false; }

    struct Box {
        std::string_view label;
        float x, y, width, height;
    };
    static constexpr Box view{"", 10, 300, 500, 500};
    static constexpr Box content{"", 0, 0, 1000, 1000};
    static constexpr std::array<Box, 4> buttons{{{"Top-left", 0, 0, 100, 20},
                                                 {"Top-right", 120, 0, 100, 20},
                                                 {"Bottom-left", 0, 180, 100, 20},
                                                 {"Bottom-right", 120, 180, 100, 20}}};

    engine::Vector2 scrollPosition;

    void onEnable() override;
    void onDisable() override;
    // The overlay's panel while enabled, else 0.
    int panelHandle() const { return panel_; }

private:
    int panel_ = 0;
};

}  // namespace KorvexUtils
