#pragma once

#include <vector>

#include "engine/core/Component.h"

namespace engine {
template <class T>
class TypeBuilder;
}

// The taps a level is built around, in seconds of its music, ascending. Written by the level
// builder next to the level controller; autoplay and the beat player read it. Turns the level
// makes by itself (turn markers) are not in the list: tapping there would turn twice. A level
// whose difficulties place turn markers of their own keeps one list per difficulty; an empty
// one means `turnTimes`.
class LevelBeats : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<LevelBeats>& t);
    bool wantsFrameCalls() const override { return false; }

    std::vector<float> turnTimes;
    std::vector<float> easyTurnTimes;
    std::vector<float> normalTurnTimes;
    std::vector<float> hardTurnTimes;

    // The taps of difficulty 0, 1 or 2.
    const std::vector<float>& tapsFor(int difficulty) const;
};
