#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"

namespace engine {

// Panels that components ask the developer overlay to draw: a scroll view at a place on screen
// over a larger content holding labelled buttons. The overlay draws what is registered while it
// is shown; with no overlay (tonvia-sim, tests) they are only kept.
struct DebugScrollPanel {
    struct Box {
        std::string label;
        float x = 0, y = 0, width = 0, height = 0;
    };
    std::string title;
    Box view;     // pixels from the window's top-left corner
    Box content;  // its size is the scrolled area's
    std::vector<Box> buttons;
    // Where the view is scrolled to; read before each draw and written back after it.
    std::function<Vector2()> scroll;
    std::function<void(Vector2)> setScroll;
    std::function<void(int button)> pressed;
    Vector2 handedBack{-1, -1};  // the overlay's own: what it last wrote through setScroll
};

class DebugPanels {
public:
    // A handle for remove(); never 0.
    static int add(DebugScrollPanel panel);
    static void remove(int handle);
    static std::vector<DebugScrollPanel*> all();
};

}  // namespace engine
