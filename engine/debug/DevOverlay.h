#pragma once

#include <memory>

namespace engine {

class Window;

// The developer overlay over the game's frame: frame-time graph, music clock offset, scene
// load times and the debug panels components ask for. Off until its key (F3) turns it on.
// Made only by the windowed game, so nothing else links the GUI library behind it.
class DevOverlay {
public:
    static constexpr const char* kToggleKeyName = "F3";

    // Null when the GUI cannot start on this window's context.
    static std::unique_ptr<DevOverlay> create(Window& window);
    virtual ~DevOverlay() = default;

    void toggle() { visible_ = !visible_; }
    bool visible() const { return visible_; }
    // Drawn over the finished frame, before the swap; nothing while hidden.
    virtual void draw(int width, int height) = 0;

private:
    bool visible_ = false;
};

}  // namespace engine
