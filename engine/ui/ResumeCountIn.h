#pragma once

#include "engine/ui/UiDrawList.h"

namespace engine {

// What the windowed loop does around focus: losing focus pauses the game and its audio; getting
// it back shows 3, 2, 1 over the still frame, one second each, and only then lets the game run,
// so a player is never dropped back into a level mid-jump.
class ResumeCountIn {
public:
    enum class State { Running, Paused, CountingIn };
    static constexpr double kSeconds = 3;

    void focusLost();
    void focusGained();
    // Real seconds since the last call; counts the count-in down.
    void advance(double seconds);

    State state() const { return state_; }
    bool runsGame() const { return state_ == State::Running; }
    bool suspendsAudio() const { return state_ != State::Running; }
    // 3, 2 or 1 while counting in, else 0.
    int number() const;

    // A dimmed screen with the number in the middle (or "Paused"), over whatever is there.
    void draw(UiDrawList& out, int width, int height) const;

private:
    State state_ = State::Running;
    double left_ = 0;
};

}  // namespace engine
