#pragma once

#include "engine/core/Component.h"

namespace engine {
template <class T>
class TypeBuilder;
}

// Line-hide marker (LNH00): hides the segments laid by turns so far.
class LineHider : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<LineHider>& t);

    // Also hide the segment growing now (if a turn started it).
    bool hideCurrentLine = false;

    void start() override;
};
