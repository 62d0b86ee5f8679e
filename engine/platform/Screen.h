#pragma once

namespace engine {

class Window;

// The display the game draws on, as game code asks about it. With a window attached, sizes and
// the full-screen mode are the window's own, read back each time; without one (tonvia-sim,
// tests) a phone-shaped 1080x1920 portrait screen that ignores full-screen requests.
class Screen {
public:
    static constexpr int kDefaultWidth = 1080;
    static constexpr int kDefaultHeight = 1920;

    // Drawable pixels.
    static int width();
    static int height();
    // Asks the window; what it ends up as is what fullScreen() reports.
    static void setFullScreen(bool on);
    static bool fullScreen();

    // The loop attaches its window for as long as it lives; nullptr detaches.
    static void setWindow(Window* window);
    static Window* window();
    // Size used while no window is attached.
    static void setHeadlessSize(int width, int height);
};

}  // namespace engine
