#pragma once

#include "engine/core/Component.h"

namespace engine {
template <class T>
class TypeBuilder;
}

// Path tool: on the frame numbered by its object's name (the first frame is 0) it slips a pivot,
// "PathAnim<n>", between the piece and its parent at the piece's rear face, so the piece can be
// swung about that face.
class tempscrtip : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<tempscrtip>& t);

    int number = 0;
    int elapsed = 0;

    void start() override;
    void update() override;
    void Perform();
};
