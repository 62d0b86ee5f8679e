#pragma once

#include "engine/core/Component.h"

namespace engine {
template <class T>
class TypeBuilder;
}

// Finish-line marker (FLN00): taps stop, the run completes finishDelay seconds later.
class FinishLine : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<FinishLine>& t);

    bool takeDiagonalTurn = false;  // head between +X and +Z for the run-out
    bool stopCam = false;
    float finishDelay = 0;  // seconds

    bool DiagonalTurn() const { return takeDiagonalTurn; }
    bool StopCam() const { return stopCam; }
    float FinishDelay() const { return finishDelay; }

    void start() override;
};
