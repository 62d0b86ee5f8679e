#pragma once

#include "engine/platform/PlatformEvents.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

// The question an Escape that nothing on the menu took asks before the game ends: two Escapes
// meant to close a popup must not end it. Escape again, Enter or a pad's South quits; any other
// key, press, touch or pad button stays and is used up by the answer.
class QuitConfirm {
public:
    static constexpr const char* kQuestion = "Quit Tonvia?";
    static constexpr const char* kHint = "Escape or Enter quits, any other key stays";
    enum class Answer { None, Quit, Stay };

    void ask() { asking_ = true; }
    bool asking() const { return asking_; }
    // The answer these events give while asking; None when they hold no press.
    Answer answer(const PlatformEvents& events);

    void draw(UiDrawList& out, int width, int height) const;

private:
    bool asking_ = false;
};

}  // namespace engine
